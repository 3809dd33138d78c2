// Layout arithmetic: fixed and stretching children, padding, insets, floats, tabs, DPI.
#include "UiTestSupport.h"
#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

// Builds a layout from XML into a window-less manager and lays it out in a rectangle.
struct Built {
    CPaintManagerUI pm;
    CControlUI* root = nullptr;
    explicit Built(const wchar_t* xml, RECT rc = { 0, 0, 400, 300 }, int dpi = 96)
    {
        // Set before the tree is built and placed, so the layout below already runs at this DPI.
        pm.SetDPI(dpi);
        CDialogBuilder builder;
        root = builder.Create(xml, NULL, NULL, &pm);
        if (root) {
            pm.AttachDialog(root);
            // The rectangle is in pixels whatever the DPI: the 144 DPI test passes 600 by 450 and
            // gets positions measured within exactly that.
            root->SetPos(rc, false);
        }
    }
    // The lookup result is dereferenced without a check, so the name must exist in the XML and the
    // caller must have asserted root first.
    RECT Pos(const wchar_t* name) { return pm.FindControl(name)->GetPos(); }
};

// RECT has no comparison operator, so the edges are compared one by one; a failure then names the
// edge that is off.
void ExpectRect(RECT actual, RECT expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST(Layout, VerticalSharesRemainingHeightAfterFixedPaddingAndInset)
{
    Built b(LR"(<VerticalLayout name="root" inset="10,10,10,10" childpadding="5">
                  <Control name="a" height="50"/>
                  <Control name="b"/>
                  <Control name="c" height="30" padding="4,6,8,2"/>
                  <Control name="d"/>
                </VerticalLayout>)");
    ASSERT_NE(b.root, nullptr);
    // 280 high inside the inset; fixed 50 + 30 + 6 + 2 + 3 gaps of 5 = 103; 177 shared by b and d.
    ExpectRect(b.Pos(L"a"), { 10, 10, 390, 60 });
    // An odd remainder is not split: 177 / 2 gives b 88 pixels, from 65 to 153.
    ExpectRect(b.Pos(L"b"), { 10, 65, 390, 153 });
    // Padding adds to the gap instead of merging with it: 153 + 5 + 6 = 164. Sideways it narrows
    // the child, from 10 + 4 = 14 to 390 - 8 = 382.
    ExpectRect(b.Pos(L"c"), { 14, 164, 382, 194 });
    // Starts at 194 + 2 + 5 = 201 and takes the leftover pixel, 89 high, so the column ends
    // exactly at the inset edge, 290.
    ExpectRect(b.Pos(L"d"), { 10, 201, 390, 290 });
}

TEST(Layout, HorizontalHonoursMinMaxAndVerticalCentring)
{
    Built b(LR"(<HorizontalLayout childvalign="vcenter">
                  <Control name="a" width="100" height="20"/>
                  <Control name="b" maxwidth="50"/>
                  <Control name="c" minwidth="220"/>
                </HorizontalLayout>)");
    ASSERT_NE(b.root, nullptr);
    // Centred by its fixed height: (300 - 20) / 2 = 140. The children without a height fill all
    // 300 pixels instead.
    ExpectRect(b.Pos(L"a"), { 0, 140, 100, 160 });
    ExpectRect(b.Pos(L"b"), { 100, 0, 150, 300 });
    // Stretching children share the free width equally, then each is clamped.
    ExpectRect(b.Pos(L"c"), { 150, 0, 370, 300 });
}

TEST(Layout, CentredAndRightAlignedGroups)
{
    // The two children are 60 + 40 = 100 wide together, which leaves 300 of the 400 pixels: none,
    // half or all of it goes before the group.
    struct Case { const wchar_t* align; LONG left; } cases[] = {
        { L"left", 0 }, { L"center", 150 }, { L"right", 300 },
    };
    for (auto& c : cases) {
        std::wstring xml = std::wstring(L"<HorizontalLayout childalign=\"") + c.align +
                           L"\"><Control name=\"a\" width=\"60\"/><Control name=\"b\" width=\"40\"/></HorizontalLayout>";
        Built b(xml.c_str());
        ASSERT_NE(b.root, nullptr);
        EXPECT_EQ(b.Pos(L"a").left, c.left) << c.align;
        EXPECT_EQ(b.Pos(L"b").left, c.left + 60) << c.align;
    }
}

TEST(Layout, FloatControlsArePlacedByPosAndIgnoredByTheFlow)
{
    Built b(LR"(<VerticalLayout>
                  <Control name="flow"/>
                  <Control name="f" float="true" pos="25,245,325,377"/>
                  <Control name="neg" float="true" pos="-40,-30,0,0" width="40" height="30"/>
                </VerticalLayout>)");
    ASSERT_NE(b.root, nullptr);
    ExpectRect(b.Pos(L"flow"), { 0, 0, 400, 300 });
    ExpectRect(b.Pos(L"f"), { 25, 245, 325, 377 });
    // Negative offsets count from the right and bottom edges to the control's far corner: 400 - 40
    // = 360 and 300 - 30 = 270. Its width of 40 and height of 30 then give the near corner, 320
    // and 240.
    ExpectRect(b.Pos(L"neg"), { 320, 240, 360, 270 });
}

TEST(Layout, TabLayoutShowsOnlyTheSelectedPage)
{
    Built b(LR"(<TabLayout name="tabs" selectedid="1">
                  <Control name="p0"/><Control name="p1"/><Control name="p2"/>
                </TabLayout>)");
    ASSERT_NE(b.root, nullptr);
    // The cast is unchecked, so the interface name and the target type must belong together.
    auto* tab = static_cast<CTabLayoutUI*>(b.root->GetInterface(_T("TabLayout")));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_FALSE(b.pm.FindControl(L"p0")->IsVisible());
    EXPECT_TRUE(b.pm.FindControl(L"p1")->IsVisible());
    EXPECT_TRUE(tab->SelectItem(2));
    EXPECT_TRUE(b.pm.FindControl(L"p2")->IsVisible());
    EXPECT_FALSE(b.pm.FindControl(L"p1")->IsVisible());
    // Pages run from 0 to 2. The refused call must leave page 2 selected, since the removal below
    // is meant to hit the selected page.
    EXPECT_FALSE(tab->SelectItem(3));
    // Removing the selected page selects the first.
    EXPECT_TRUE(tab->RemoveAt(2));
    EXPECT_EQ(tab->GetCurSel(), 0);
    EXPECT_TRUE(b.pm.FindControl(L"p0")->IsVisible());
}

TEST(Layout, SizesScaleWithTheWindowDpi)
{
    Built b(LR"(<VerticalLayout inset="10,10,10,10"><Control name="a" height="40" padding="4,0,0,0"/></VerticalLayout>)",
            { 0, 0, 600, 450 }, 144);
    ASSERT_NE(b.root, nullptr);
    // Everything in the XML grows by 144 / 96 = 1.5: left is inset 15 + padding 6 = 21, the height
    // 40 becomes 60, and right is 600 - 15 = 585.
    ExpectRect(b.Pos(L"a"), { 21, 15, 585, 75 });
    // Geometry getters report pixels; setters take layout units.
    EXPECT_EQ(b.pm.FindControl(L"a")->GetFixedHeight(), 60);
    RECT rc = { 30, 60, 90, 120 };
    b.pm.GetDPIObj()->ScaleBack(&rc);
    ExpectRect(rc, { 20, 40, 60, 80 });
}

TEST(Layout, HiddenChildrenTakeNoRoomAndDisabledContainersKeepTheMouse)
{
    Built b(LR"(<VerticalLayout name="root">
                  <Control name="a" height="100" visible="false"/>
                  <HorizontalLayout name="row" height="100" enabled="false"><Button name="btn"/></HorizontalLayout>
                </VerticalLayout>)");
    ASSERT_NE(b.root, nullptr);
    ExpectRect(b.Pos(L"row"), { 0, 0, 400, 100 });
    // This point lies inside both the row and its button, so only the row's enabled state decides
    // which of them is found.
    POINT pt = { 50, 5 };
    EXPECT_EQ(b.pm.FindControl(pt), b.pm.FindControl(L"row"));
    b.pm.FindControl(L"row")->SetEnabled(true);
    EXPECT_EQ(b.pm.FindControl(pt), b.pm.FindControl(L"btn"));
}

// A child that holds controls of its own moves them with it, once.
TEST(Layout, ScrollingMovesChildrenAndClampsToTheRange)
{
    Built b(LR"(<VerticalLayout name="list" vscrollbar="true">
                  <Control name="a" height="200"/>
                  <HorizontalLayout name="b" height="200"><Control name="inner" width="50"/></HorizontalLayout>
                </VerticalLayout>)");
    ASSERT_NE(b.root, nullptr);
    auto* c = static_cast<CContainerUI*>(b.root->GetInterface(_T("Container")));
    // Two children of 200 make 400 pixels of content in a view of 300.
    EXPECT_EQ(c->GetScrollRange().cy, 100);
    c->SetScrollPos({ 0, 500 }, false);
    EXPECT_EQ(c->GetScrollPos().cy, 100);
    EXPECT_EQ(b.Pos(L"b").top, 100);
    // Starts at 200 like its parent, so one move by 100 gives 100; moved a second time through its
    // parent it would be at 0.
    EXPECT_EQ(b.Pos(L"inner").top, 100);
    c->HomeUp();
    EXPECT_EQ(b.Pos(L"b").top, 200);
    EXPECT_EQ(b.Pos(L"inner").top, 200);
}

TEST(Layout, ScrollingRightAfterAddingRowsSeesTheNewRows)
{
    Built b(LR"(<VerticalLayout><List name="list" height="150"/></VerticalLayout>)");
    ASSERT_NE(b.root, nullptr);
    auto* list = static_cast<CListUI*>(b.pm.FindControl(L"list"));
    for (int i = 0; i < 20; ++i) {
        auto* row = new CListContainerElementUI;
        row->SetFixedHeight(30);
        list->Add(row);
    }
    // Nothing has laid the list out since the rows were added, so the call itself has to bring the
    // range up to date before it jumps to the end.
    list->EndDown();   // no paint in between
    EXPECT_EQ(list->GetScrollRange().cy, 20 * 30 - 150);
    EXPECT_EQ(list->GetScrollPos().cy, list->GetScrollRange().cy);
    // The last row ends at 20 * 30 = 600 in the content; scrolled by 450, that is the list's lower
    // edge at 150.
    EXPECT_EQ(list->GetItemAt(19)->GetPos().bottom, 150);
}

} // namespace
