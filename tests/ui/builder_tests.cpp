// Building layouts from XML: tag resolution, factory and callback, attributes,
// Default/Style entries, includes, the resource index, and unreadable layouts.
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <fstream>

using namespace DuiLib;

namespace {

// The log sink is a plain function with no object behind it, so the lines go to a list at
// namespace level that SetUp empties before each test.
std::vector<std::wstring> g_log;
void CaptureLog(LPCTSTR line) { g_log.push_back(line); }

// A match anywhere within a line is enough, so tests name just the telling part of a message.
bool LogContains(const wchar_t* text)
{
    for (auto& l : g_log)
        if (l.find(text) != std::wstring::npos) return true;
    return false;
}

// The class name it reports has neither the C prefix nor the UI suffix it is registered with, so a
// test can tell that this class was created whichever spelling the tag used.
class ProgramControl : public CHorizontalLayoutUI {
public:
    LPCTSTR GetClass() const override { return _T("ProgramControl"); }
    static CControlUI* CreateControl() { return new ProgramControl; }
};

// Notes each class name it is asked for, then builds a label for one of them and returns null for
// the others, which leaves those tags unknown to the builder.
class Callback : public IDialogBuilderCallback {
public:
    std::vector<std::wstring> asked;
    CControlUI* CreateControl(LPCTSTR pstrClass) override
    {
        asked.push_back(pstrClass);
        if (_wcsicmp(pstrClass, L"PanelFromCallback") == 0) {
            auto* l = new CLabelUI;
            l->SetText(L"from callback");
            return l;
        }
        return nullptr;
    }
};

// A skin folder in the temp directory, removed at the end.
class SkinFolder {
public:
    // The resource path is shared by the whole process, so the constructor redirects it to the new
    // folder and the destructor puts it back.
    SkinFolder()
    {
        wchar_t tmp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, tmp);
        m_dir = std::wstring(tmp) + L"duilib_builder_test\\";
        ::CreateDirectoryW(m_dir.c_str(), NULL);
        // The old path has to be read before the new one is set, or the destructor would restore
        // the folder it has just removed.
        m_oldResourcePath = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(m_dir.c_str());
    }
    ~SkinFolder()
    {
        // RemoveDirectoryW fails on a folder that is not empty, so the files go first. Just those
        // created through Write are known here.
        for (auto& f : m_files) ::DeleteFileW((m_dir + f).c_str());
        ::RemoveDirectoryW(m_dir.c_str());
        CPaintManagerUI::SetResourcePath(m_oldResourcePath);
        // Ids loaded from a test's index would otherwise still resolve in later tests, to files
        // that no longer exist.
        CResourceManager::GetInstance()->ResetResourceMap();
    }
    void Write(const std::wstring& name, const std::string& utf8)
    {
        // Binary mode writes the UTF-8 bytes unchanged. The stream closes when Write returns, so
        // the file is complete before a builder opens it.
        std::ofstream out((m_dir + name).c_str(), std::ios::binary);
        out << utf8;
        m_files.push_back(name);
    }

private:
    std::wstring m_dir;
    std::vector<std::wstring> m_files;
    CDuiString m_oldResourcePath;
};

// Each test gets its own paint manager and an empty log. The sink is global, so TearDown detaches
// it to keep other tests' lines out of the list.
class Builder : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        SetUiLogSink(CaptureLog);
    }
    void TearDown() override { SetUiLogSink(nullptr); }
    CPaintManagerUI pm;
};

TEST_F(Builder, TagsResolveToLayerClassesThenFactoryThenCallback)
{
    // The factory is a singleton and this registration is not undone, so the two names stay known
    // for the rest of the process.
    CControlFactory::GetInstance()->RegistControl(_T("CProgramControlUI"), &ProgramControl::CreateControl);
    Callback cb;
    CDialogBuilder builder;
    CControlUI* root = builder.Create(LR"(<VerticalLayout>
            <Button name="b"/>
            <CProgramControlUI name="exact"/>
            <ProgramControl name="short"/>
            <PanelFromCallback name="cb"/>
            <NobodyKnowsMe name="unknown"/>
            <Label name="after"/>
        </VerticalLayout>)", NULL, &cb, &pm);
    ASSERT_NE(root, nullptr);
    // Controls can be looked up by name through the manager once the tree is attached to it. Trees
    // that are not attached in these tests are deleted by hand.
    pm.AttachDialog(root);
    EXPECT_STREQ(pm.FindControl(L"b")->GetClass(), L"ButtonUI");
    EXPECT_STREQ(pm.FindControl(L"exact")->GetClass(), L"ProgramControl");
    EXPECT_STREQ(pm.FindControl(L"short")->GetClass(), L"ProgramControl");
    EXPECT_EQ(pm.FindControl(L"cb")->GetText(), CDuiString(L"from callback"));
    // An unknown tag is left out without failing the build: the sibling after it is still created,
    // and the log names the tag.
    EXPECT_EQ(pm.FindControl(L"unknown"), nullptr);
    EXPECT_NE(pm.FindControl(L"after"), nullptr);
    // Only the tags nobody else knows reach the callback.
    EXPECT_EQ(cb.asked, (std::vector<std::wstring>{ L"PanelFromCallback", L"NobodyKnowsMe" }));
    EXPECT_TRUE(LogContains(L"NobodyKnowsMe"));
}

TEST_F(Builder, WindowAttributesDefaultsAndStylesApply)
{
    CDialogBuilder builder;
    // Default and Style values are attribute lists inside an attribute, so their inner quotes are
    // written as entities. The entries stand before the layout that uses them.
    CControlUI* root = builder.Create(LR"(<Window size="640,480" caption="0,0,0,40" sizebox="4,4,4,4">
            <Font id="3" name="Arial" size="18" bold="true"/>
            <Default name="Button" value="height=&quot;33&quot; textcolor=&quot;#FF112233&quot;"/>
            <Style name="big_text" value="font=&quot;3&quot; align=&quot;right&quot; text=&quot;styled&quot;"/>
            <VerticalLayout>
              <Button name="plain"/>
              <Button name="own" height="20"/>
              <Label name="styled" style="big_text"/>
            </VerticalLayout>
        </Window>)", NULL, NULL, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    EXPECT_EQ(pm.GetInitSize().cx, 640);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 40);
    EXPECT_EQ(pm.FindControl(L"plain")->GetFixedHeight(), 33);
    // The control's own height of 20 wins over the default of 33, which applies to buttons that
    // set none.
    EXPECT_EQ(pm.FindControl(L"own")->GetFixedHeight(), 20);
    auto* plain = static_cast<CButtonUI*>(pm.FindControl(L"plain"));
    EXPECT_EQ(plain->GetTextColor(), 0xFF112233u);
    auto* styled = static_cast<CLabelUI*>(pm.FindControl(L"styled"));
    EXPECT_EQ(styled->GetFont(), 3);
    EXPECT_TRUE(styled->GetTextStyle() & DT_RIGHT);
    EXPECT_EQ(styled->GetText(), CDuiString(L"styled"));
    EXPECT_EQ(pm.GetFontInfo(3)->iSize, 18);
    EXPECT_TRUE(pm.GetFontInfo(3)->bBold);
    // A panel built later into the same window leaves the window's own attributes alone.
    CDialogBuilder panelBuilder;
    // The manager already has its window attributes from the first build, so the size of 10 by 10
    // and the caption height of 99 must be ignored. The call returns the inner control, which is
    // never attached and is therefore deleted here.
    CControlUI* panel = panelBuilder.Create(LR"(<Window size="10,10" caption="0,0,0,99"><Control/></Window>)", NULL, NULL, &pm);
    ASSERT_NE(panel, nullptr);
    delete panel;
    EXPECT_EQ(pm.GetCaptionRect().bottom, 40);
    EXPECT_EQ(pm.GetInitSize().cx, 640);
    // A style can be applied again from code.
    auto* own = pm.FindControl(L"own");
    // Applying the style this way runs its whole attribute list on a control that was built
    // without it, which the changed text shows.
    own->SetAttribute(L"style", L"big_text");
    EXPECT_EQ(own->GetText(), CDuiString(L"styled"));
}

TEST_F(Builder, AttributeValuesParseAsDuiLibUsersWriteThem)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(LR"(<HorizontalLayout>
            <Control name="c1" bkcolor="#FF204060" bordercolor="#80112233" bordersize="2" borderround="6,6"/>
            <Control name="c2" bkcolor="#204060" padding="1,2,3,4" visible="false" enabled="false" userdata="light_7"
                     tooltip="tip_key" mouse="false" unknownattr="ignored"/>
            <Option name="o" group="g" selected="true"/>
            <Slider name="s" min="10" max="20" value="99"/>
            <Edit name="e" numberonly="true" min="5" max="100" maxchar="6"/>
        </HorizontalLayout>)", NULL, NULL, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    CControlUI* c1 = pm.FindControl(L"c1");
    EXPECT_EQ(c1->GetBkColor(), 0xFF204060u);
    // With eight digits the first pair is the alpha, so 80 here gives a half-transparent border
    // colour.
    EXPECT_EQ(c1->GetBorderColor(), 0x80112233u);
    EXPECT_EQ(c1->GetBorderSize().left, 2);
    EXPECT_EQ(c1->GetBorderRound().cx, 6);
    CControlUI* c2 = pm.FindControl(L"c2");
    EXPECT_EQ(c2->GetBkColor(), 0xFF204060u);   // "#RRGGBB" is opaque
    // The four numbers are left, top, right and bottom, so the last one, 4, is the bottom.
    EXPECT_EQ(c2->GetPadding().bottom, 4);
    EXPECT_FALSE(c2->IsVisible());
    EXPECT_FALSE(c2->IsEnabled());
    EXPECT_FALSE(c2->IsMouseEnabled());
    EXPECT_EQ(c2->GetUserData(), CDuiString(L"light_7"));
    EXPECT_EQ(c2->GetToolTip(), CDuiString(L"tip_key"));
    auto* o = static_cast<COptionUI*>(pm.FindControl(L"o"));
    EXPECT_TRUE(o->IsSelected());
    ASSERT_NE(pm.GetOptionGroup(L"g"), nullptr);
    // The group is kept by the manager under its name, and the one option that names it is its
    // sole member.
    EXPECT_EQ(pm.GetOptionGroup(L"g")->GetSize(), 1);
    auto* s = static_cast<CSliderUI*>(pm.FindControl(L"s"));
    // The value 99 lies above the maximum of 20 and is pulled back to it.
    EXPECT_EQ(s->GetValue(), 20);
    auto* e = static_cast<CEditUI*>(pm.FindControl(L"e"));
    EXPECT_TRUE(e->IsNumberOnly());
    EXPECT_EQ(e->GetMaxChar(), 6u);
    EXPECT_EQ(e->GetMinNumber(), 5);
    EXPECT_EQ(e->GetMaxNumber(), 100);
    // With limits of 5 and 100, 250 drops to 100 and 3 rises to 5. In 4a2 the letter is removed
    // before the number is judged, leaving 42. An empty text stays empty and does not become the
    // minimum.
    struct Case { const wchar_t* typed; const wchar_t* shown; } cases[] = {
        { L"250", L"100" }, { L"3", L"5" }, { L"42", L"42" }, { L"4a2", L"42" }, { L"", L"" },
    };
    for (auto& c : cases) {
        CDuiString text(c.typed);
        e->ClampNumberText(text);
        EXPECT_EQ(text, CDuiString(c.shown)) << c.typed;
    }
}

TEST_F(Builder, TagsAttributeNamesAndFlagsMatchInAnyCaseButOnlyWhole)
{
    CDialogBuilder builder;
    CControlUI* root = builder.Create(LR"(<verticalLAYOUT>
            <BUTTON name="upper" HEIGHT="21" BkColor="#FF102030" Visible="FALSE" MOUSE="False"/>
            <Label name="partial" heigh="5" heightx="6" height_="7" visible="truex"/>
        </verticalLAYOUT>)", NULL, NULL, &pm);
    ASSERT_NE(root, nullptr);
    pm.AttachDialog(root);
    CControlUI* upper = pm.FindControl(L"upper");
    ASSERT_NE(upper, nullptr);
    EXPECT_STREQ(upper->GetClass(), L"ButtonUI");
    // Interface names follow the same rule as tags: button and ICONTAINER are found whatever their
    // case.
    EXPECT_NE(upper->GetInterface(L"button"), nullptr);
    EXPECT_NE(root->GetInterface(L"ICONTAINER"), nullptr);
    EXPECT_EQ(upper->GetFixedHeight(), 21);
    EXPECT_EQ(upper->GetBkColor(), 0xFF102030u);
    EXPECT_FALSE(upper->IsVisible());
    EXPECT_FALSE(upper->IsMouseEnabled());
    // Names that only start like a known one, or run past it, are not it.
    CControlUI* partial = pm.FindControl(L"partial");
    ASSERT_NE(partial, nullptr);
    // The three near-miss names each carry a number from 5 to 7, so a height of 0 shows that none
    // of them was taken for height.
    EXPECT_EQ(partial->GetFixedHeight(), 0);
    // The attribute name is right here but the value is not: truex does not count as true, so the
    // flag is read as false and hides the label.
    EXPECT_FALSE(partial->IsVisible());
}

TEST_F(Builder, ImageStringsParseAllKeys)
{
    TDrawInfo info;
    info.Parse(L"file='Control/a.png' source='1,2,3,4' corner='5,5,5,5' dest='0,0,10,10' mask='#FFFF00FF' "
               L"fade='128' hole='true' xtiled='true'");
    EXPECT_EQ(info.sImageName, CDuiString(L"Control/a.png"));
    // The source numbers are the edges of a rectangle and not a position with a size, so the third
    // one is the right edge itself.
    EXPECT_EQ(info.rcSource.right, 3);
    EXPECT_EQ(info.rcCorner.left, 5);
    EXPECT_EQ(info.rcDest.bottom, 10);
    EXPECT_EQ(info.dwMask, 0xFFFF00FFu);
    EXPECT_EQ(info.uFade, 128);
    EXPECT_TRUE(info.bHole);
    EXPECT_TRUE(info.bTiledX);
    EXPECT_FALSE(info.bTiledY);
    // A string without keys is taken as the image name. Parsing into the same object must also
    // clear the earlier result, since the source rectangle from the first string would not be
    // empty.
    info.Parse(L"common/background.png");
    EXPECT_EQ(info.sImageName, CDuiString(L"common/background.png"));
    EXPECT_TRUE(::IsRectEmpty(&info.rcSource));
}

TEST_F(Builder, IncludesAndTheResourceIndexResolveFilesInTheSkinFolder)
{
    SkinFolder skin;
    // The index maps the id XML_PANEL to panel.xml, so Create can be given the id in place of a
    // file name. It has to be loaded before the build.
    skin.Write(L"res.xml", R"(<Res><Xml><Item id="XML_PANEL" path="panel.xml"/></Xml></Res>)");
    skin.Write(L"panel.xml", R"(<Window size="300,200"><VerticalLayout name="panel">
        <Include source="row.xml" count="2"/><Label name="tail" text="尾"/></VerticalLayout></Window>)");
    skin.Write(L"row.xml", R"(<HorizontalLayout name="row" height="30"/>)");
    ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource(L"res.xml", NULL));
    CDialogBuilder builder;
    CControlUI* root = builder.Create(L"XML_PANEL", NULL, NULL, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastError().GetData();
    pm.AttachDialog(root);
    auto* panel = static_cast<CContainerUI*>(root->GetInterface(_T("Container")));
    // The include is inserted twice because of its count, and the label after it makes three
    // children. The Window element adds no control of its own: the root is the layout inside it.
    ASSERT_EQ(panel->GetCount(), 3);
    EXPECT_EQ(panel->GetItemAt(0)->GetName(), CDuiString(L"row"));
    EXPECT_EQ(panel->GetItemAt(1)->GetName(), CDuiString(L"row"));
    EXPECT_EQ(pm.FindControl(L"tail")->GetText(), CDuiString(L"尾"));
}

// Nesting that would take the recursive build, layout and paint deeper than a thread's stack allows.
std::wstring NestedLayouts(int depth)
{
    // Window is itself a level, so a depth of 99 makes 100 levels, the deepest that is built, and
    // a depth of 100 makes 101 and is refused.
    std::wstring xml = L"<Window>";
    for (int i = 0; i < depth; ++i) xml += L"<VerticalLayout>";
    for (int i = 0; i < depth; ++i) xml += L"</VerticalLayout>";
    return xml + L"</Window>";
}

TEST_F(Builder, UnreadableLayoutsGiveNullAndALogLineNeverACrash)
{
    // The cases below hold bare pointers into these strings, so the strings must outlive the loop.
    // One is far beyond the limit and the other a single level over it.
    static const std::wstring tooDeep = NestedLayouts(200000);
    static const std::wstring justTooDeep = NestedLayouts(100);
    // Text that does not start with a tag is looked up as a file. A Window with nothing in it also
    // gives null and an error, but no log line is demanded for it.
    struct Case { const wchar_t* xml; const wchar_t* logged; } cases[] = {
        { L"<VerticalLayout><Button></VerticalLayout>", L"cannot be read" },
        { L"no_such_layout_file.xml", L"not found" },
        { L"<Window size=\"10,10\"></Window>", nullptr },
        { tooDeep.c_str(), L"nested deeper than 100 levels" },
        { justTooDeep.c_str(), L"nested deeper than 100 levels" },
    };
    for (auto& c : cases) {
        // Without this, a line logged by an earlier case could satisfy the check for the current
        // one; the two nesting cases expect the same text.
        g_log.clear();
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(c.xml, NULL, NULL, &pm), nullptr) << c.xml;
        EXPECT_FALSE(builder.GetLastError().IsEmpty()) << c.xml;
        if (c.logged) {
            EXPECT_TRUE(LogContains(c.logged)) << c.xml;
        }
    }
    // The deepest nesting that is still built.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(NestedLayouts(99).c_str(), NULL, NULL, &pm);
    ASSERT_NE(root, nullptr) << builder.GetLastError().GetData();
    // This tree was built but not attached to the manager, so the test has to delete it.
    delete root;
}

} // namespace
