// Notifications: option groups, check boxes, message maps with virtual windows,
// list and combo selection.
#include "UiTestSupport.h"
#include <gtest/gtest.h>

using namespace DuiLib;

namespace {

// Copies the strings out of each message instead of keeping the message or its sender, so the
// entries stay valid after the call returns and after the control is gone.
struct Recorder : INotifyUI {
    std::vector<uitest::Seen> seen;
    void Notify(TNotifyUI& msg) override
    {
        seen.push_back({ msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"", msg.wParam });
    }
    // Joins type and sender as "type:sender" in order of arrival, so one comparison checks what
    // was sent, by whom, in which order, and that nothing else came. wParam is left out.
    std::vector<std::wstring> Types() const
    {
        std::vector<std::wstring> t;
        for (auto& s : seen) t.push_back(s.type + L":" + s.sender);
        return t;
    }
};

class Notify : public ::testing::Test {
protected:
    CControlUI* Build(const wchar_t* xml)
    {
        CDialogBuilder builder;
        CControlUI* root = builder.Create(xml, NULL, NULL, &pm);
        if (root) {
            pm.AttachDialog(root);
            root->SetPos({ 0, 0, 400, 300 }, false);
        }
        // Added only after the tree is built and laid out, so whatever is sent during that, such
        // as for an option selected in the XML, is not in the record. Tests can therefore compare
        // the whole record without clearing it first.
        pm.AddNotifier(&rec);
        return root;
    }
    // An unchecked cast: T must be the class the XML tag creates, and a name that is not found
    // gives null.
    template <typename T> T* Get(const wchar_t* name) { return static_cast<T*>(pm.FindControl(name)); }
    CPaintManagerUI pm;
    Recorder rec;
};

TEST_F(Notify, OptionGroupSelectsOneAndOnlyTheNewMemberReports)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout>
            <Option name="a" group="g" selected="true"/><Option name="b" group="g"/><Option name="c" group="g"/>
            <Option name="solo"/>
        </HorizontalLayout>)"), nullptr);
    auto* a = Get<COptionUI>(L"a");
    auto* b = Get<COptionUI>(L"b");
    // The option a is selected from the XML. Selecting b clears it through the group, but a itself
    // sends nothing about losing its selection.
    b->Selected(true);
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(rec.Types(), (std::vector<std::wstring>{ L"selectchanged:b" }));

    // Without notification: state changes, nothing is sent.
    rec.seen.clear();
    a->Selected(true, false);
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(rec.seen.empty());

    // A click on the selected member keeps it selected; a grouped option never toggles off.
    rec.seen.clear();
    a->Activate();
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(rec.Types(), (std::vector<std::wstring>{ L"click:a" }));

    // An option without a group toggles on each click.
    auto* solo = Get<COptionUI>(L"solo");
    solo->Activate();
    EXPECT_TRUE(solo->IsSelected());
    solo->Activate();
    EXPECT_FALSE(solo->IsSelected());
    EXPECT_STREQ(solo->GetClass(), L"OptionUI");
}

TEST_F(Notify, GroupMembershipFollowsSetGroupAndDestruction)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout name="row"><Option name="a" group="g"/><Option name="b" group="g"/></HorizontalLayout>)"),
              nullptr);
    // Moves b out of its old group as well as into the new one, so each group ends up with one
    // member.
    Get<COptionUI>(L"b")->SetGroup(L"other");
    EXPECT_EQ(pm.GetOptionGroup(L"g")->GetSize(), 1);
    EXPECT_EQ(pm.GetOptionGroup(L"other")->GetSize(), 1);
    auto* row = Get<CContainerUI>(L"row");
    // With delayed destruction off, Remove destroys the option at once, so its effect on the group
    // can be checked on the next line.
    row->SetDelayedDestroy(false);
    row->Remove(Get<COptionUI>(L"a"));
    // A group that loses its last member is dropped altogether: the lookup gives null, not an
    // empty list.
    EXPECT_EQ(pm.GetOptionGroup(L"g"), nullptr);
}

TEST_F(Notify, ARemovedControlLeavesTheNameLookupsAtOnce)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout name="row"><Option name="a"/><VerticalLayout name="box"><Label name="inner"/></VerticalLayout></HorizontalLayout>)"),
              nullptr);
    auto* row = Get<CContainerUI>(L"row");
    // The point of the test rests on this: the removed controls may still exist for a while, yet
    // their names must no longer be found.
    ASSERT_TRUE(row->IsDelayedDestroy());
    row->Remove(Get<COptionUI>(L"a"));
    // Takes out box, and with it inner, which is not a direct child of the row: names have to go
    // for the whole subtree.
    row->RemoveAll();
    EXPECT_EQ(pm.FindControl(L"a"), nullptr);
    EXPECT_EQ(pm.FindControl(L"box"), nullptr);
    EXPECT_EQ(pm.FindControl(L"inner"), nullptr);
}

TEST_F(Notify, CheckBoxSendsClickSelectChangedAndCheckClick)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout><CheckBox name="7color"/></HorizontalLayout>)"), nullptr);
    auto* cb = Get<CCheckBoxUI>(L"7color");
    cb->Activate();
    EXPECT_TRUE(cb->GetCheck());
    EXPECT_EQ(rec.Types(),
              (std::vector<std::wstring>{ L"click:7color", L"selectchanged:7color", L"checkclick:7color" }));
}

class Pump : public CNotifyPump {
public:
    std::vector<std::wstring> handled;
    void OnAnyClick(TNotifyUI& msg) { handled.push_back(L"any:" + msg.pSender->GetName().str()); }
    void OnOkClick(TNotifyUI& msg) { handled.push_back(L"ok"); }
    DUI_DECLARE_MESSAGE_MAP()
};

// Order matters here. A click on okbtn fits both entries and only the first one runs, so the entry
// for a single name has to stand before the one for every click.
DUI_BEGIN_MESSAGE_MAP(Pump, CNotifyPump)
    DUI_ON_CLICK_CTRNAME(_T("okbtn"), Pump::OnOkClick)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, Pump::OnAnyClick)
DUI_END_MESSAGE_MAP()

class Page : public CNotifyPump {
public:
    int swallowed = 0;
    void OnClick(TNotifyUI&) { ++swallowed; }
    DUI_DECLARE_MESSAGE_MAP()
};

DUI_BEGIN_MESSAGE_MAP(Page, CNotifyPump)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, Page::OnClick)
DUI_END_MESSAGE_MAP()

TEST_F(Notify, MessageMapsMatchByNameFirstEntryAndVirtualWindowsComeFirst)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout>
            <Button name="okbtn"/><Button name="other"/>
            <HorizontalLayout virtualwnd="mainpage"><Button name="inpage"/></HorizontalLayout>
        </HorizontalLayout>)"), nullptr);
    Pump pump;
    Page page;
    // The key must equal the virtualwnd attribute in the XML; it is what ties the controls inside
    // that container to this page.
    pump.AddVirtualWnd(L"mainpage", &page);
    struct Forward : INotifyUI {
        // Hands the manager's notifications on to the pump; p has to be set before the first one
        // arrives.
        Pump* p;
        void Notify(TNotifyUI& msg) override { p->NotifyPump(msg); }
    } fwd;
    fwd.p = &pump;
    pm.AddNotifier(&fwd);
    Get<CButtonUI>(L"okbtn")->Activate();
    Get<CButtonUI>(L"other")->Activate();
    Get<CButtonUI>(L"inpage")->Activate();
    // The click on inpage is absent: the page handled it, and it did not go on to the pump's own
    // map, although that has an entry for every click.
    EXPECT_EQ(pump.handled, (std::vector<std::wstring>{ L"ok", L"any:other" }));
    EXPECT_EQ(page.swallowed, 1);
    pump.RemoveVirtualWnd(L"mainpage");
    Get<CButtonUI>(L"inpage")->Activate();
    // With the page unregistered, the same click falls through to the pump's own map.
    EXPECT_EQ(pump.handled.back(), L"any:inpage");
}

TEST_F(Notify, ListSelectionIndicesFollowInsertAndRemove)
{
    ASSERT_NE(Build(LR"(<List name="list">
            <ListLabelElement name="r0" text="zero"/><ListLabelElement name="r1" text="one"/>
            <ListLabelElement name="r2" text="two"/>
        </List>)"), nullptr);
    auto* list = Get<CListUI>(L"list");
    // The last argument turns the notification off, so the record stays empty until the plain call
    // below.
    EXPECT_TRUE(list->SelectItem(1, false, false));
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_TRUE(list->SelectItem(2));
    EXPECT_EQ(rec.Types(), (std::vector<std::wstring>{ L"itemselect:list" }));
    EXPECT_FALSE(Get<CListLabelElementUI>(L"r1")->IsSelected());
    auto* row = new CListContainerElementUI;
    row->SetName(L"new");
    list->AddAt(row, 0);
    // The selection stays with the row, not the number: r2 was at 2 and the insertion at the front
    // pushes it to 3.
    EXPECT_EQ(list->GetCurSel(), 3);
    EXPECT_EQ(row->GetIndex(), 0);
    list->SetDelayedDestroy(false);
    // Index 3 is the selected row. Its removal clears the selection instead of passing it to a
    // neighbour.
    list->RemoveAt(3);
    EXPECT_EQ(list->GetCurSel(), -1);
    EXPECT_EQ(list->GetCount(), 3);
    // A disabled row cannot be selected.
    Get<CListLabelElementUI>(L"r1")->SetEnabled(false);
    // The rows are now new, r0 and r1, so index 2 is the disabled r1.
    EXPECT_FALSE(list->SelectItem(2));
}

TEST_F(Notify, ComboSelectsWithOrWithoutNotificationAndKeepsHiddenIndices)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout><Combo name="combo">
            <ListLabelElement text="a" userdata="1"/><ListLabelElement text="b" visible="false"/>
            <ListLabelElement text="c"/></Combo></HorizontalLayout>)"), nullptr);
    auto* combo = Get<CComboUI>(L"combo");
    EXPECT_EQ(combo->GetCurSel(), -1);
    // The hidden item b still counts, so c is at 2; if hidden items were skipped, it would be at
    // 1.
    EXPECT_TRUE(combo->SelectItem1(2, false, false));
    EXPECT_EQ(combo->GetText(), CDuiString(L"c"));
    EXPECT_TRUE(rec.seen.empty());
    combo->SelectItem(0, false, true);
    EXPECT_EQ(rec.Types(), (std::vector<std::wstring>{ L"itemselect:combo" }));
    EXPECT_EQ(combo->GetItemAt(0)->GetUserData(), CDuiString(L"1"));
    combo->SelectItem(-1);
    EXPECT_EQ(combo->GetCurSel(), -1);
    auto* item = new CListLabelElementUI;
    item->SetText(L"d");
    combo->Add(item);
    EXPECT_EQ(combo->GetCount(), 4);
    combo->RemoveAll();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(combo->GetCurSel(), -1);
}

TEST_F(Notify, SliderClampsAndReportsOnRelease)
{
    ASSERT_NE(Build(LR"(<HorizontalLayout><Slider name="s" min="0" max="100" width="110" thumbsize="10,10"/></HorizontalLayout>)"),
              nullptr);
    auto* s = Get<CSliderUI>(L"s");
    RECT rc = s->GetPos();
    TEventUI e = {};
    e.pSender = s;
    e.Type = UIEVENT_BUTTONDOWN;
    // A thumb of 10 in a width of 110 leaves 100 pixels of travel for the 100 values, so 55 is the
    // middle of the track.
    e.ptMouse = { rc.left + 55, (rc.top + rc.bottom) / 2 };
    s->Event(e);
    e.Type = UIEVENT_MOUSEMOVE;
    // 50 pixels past the right end, so the value has to be held at the maximum.
    e.ptMouse.x = rc.right + 50;
    s->Event(e);
    EXPECT_EQ(s->GetValue(), 100);
    e.Type = UIEVENT_BUTTONUP;
    s->Event(e);
    // The press and the move each report a value in progress; the final valuechanged comes once,
    // on release.
    EXPECT_EQ(rec.Types(), (std::vector<std::wstring>{ L"movevaluechanged:s", L"movevaluechanged:s", L"valuechanged:s" }));
    s->SetValue(-5);
    EXPECT_EQ(s->GetValue(), 0);
}

} // namespace
