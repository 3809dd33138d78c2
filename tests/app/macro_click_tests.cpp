// The macro editor's buttons and rows, clicked through the main window's click handler on a mouse page that
// holds the editor built from the shipped layout: what the action list and the macro file hold afterwards.
#include "profiles/CommandHostWnd.h"
#include "tests/macro/MacroPanelWindow.h"

#include "app/PagePanels.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/JsonFile.h"
#include "link/MacroEventBytes.h"
#include "tests/macro/MacroEventJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

const wchar_t kPageLayout[] = LR"(<Window size="820,480">
  <Font id="1" name="Tahoma" size="14" default="true"/>
  <Font id="2" name="Tahoma" size="12"/>
  <VerticalLayout bkcolor="#FF16181D">
    <TolvarenMouseDevice><MacroSetControlUI/></TolvarenMouseDevice>
  </VerticalLayout>
</Window>)";

// A mouse page holding the macro editor, as the main window's layout nests them.
class MousePageWithMacroEditor : public uitest::XmlWindow {
public:
    MousePageWithMacroEditor() : XmlWindow(kPageLayout) {}

    CControlUI* CreateControl(LPCTSTR name) override
    {
        if (_wcsicmp(name, L"TolvarenMouseDevice") == 0)
            return page = new CTolvarenMouseDevice;
        if (_wcsicmp(name, L"MacroSetControlUI") != 0)
            return nullptr;
        CDialogBuilder builder;
        return builder.Create(L"XML\\CustomControlXML\\MacroControl.xml", nullptr, nullptr, &m_pm, nullptr);
    }

    CTolvarenMouseDevice* page = nullptr;
};

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

Json::Value Event(const char* action, int type, int button) { return MacroEventJson(action, type, button, "10"); }

// Records the hook switches instead of hooking the test's own input.
class HookRecordingHostWnd : public CommandHostWnd {
public:
    std::vector<std::string> hooks;
    using CMainWnd::OnMacroKillFocus;

protected:
    bool EnableHook(int hookMode, bool enable, bool, bool) override
    {
        hooks.push_back(enable ? "on " + std::to_string(hookMode) : "off");
        return true;
    }
};

class MacroClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        macrotest::PrepareSkin();
        m_hwnd = m_wnd.Create(nullptr, L"macro", WS_POPUP, 0, 60, 40, 820, 480);
        ::ShowWindow(m_hwnd, SW_SHOWNOACTIVATE);
        ASSERT_TRUE(uitest::PumpUntil([this] { return m_wnd.Count(L"windowinit") > 0; }));
        ASSERT_NE(nullptr, m_wnd.page);
        m_wnd.page->SetDeviceKind(kPageKindMouse, 0);
        m_panel = FindPagePanel<CMacroControlUI>(m_wnd.page);
        ASSERT_NE(nullptr, m_panel);
        m_panel->SetMacroFolder(m_folder.Path());
        m_panel->LoadMacroList();
        m_window.page = m_wnd.page;
    }
    void TearDown() override
    {
        if (::IsWindow(m_hwnd))
            ::DestroyWindow(m_hwnd);
    }

    // One macro, selected and shown, whose file holds "down 4", "up 4", "down 5"; the action at selected is
    // the selected one (none when -1).
    void StartOver(int selected)
    {
        while (m_panel->GetMacroCount() > 0)
            ASSERT_GE(m_panel->DeleteMacro(0), 0);
        ASSERT_FALSE(m_panel->AddMacro().IsEmpty());
        Json::Value file;
        for (const Json::Value& event : {Event("down", 10, 4), Event("up", 10, 4), Event("down", 10, 5)})
            file["Events"].append(event);
        ASSERT_TRUE(WriteJsonFile(MacroFile().c_str(), file));
        m_panel->SelectMacro(0);
        m_panel->ShowSelectedMacro();
        ASSERT_EQ(3, m_panel->GetActionCount());
        if (selected >= 0)
            m_panel->SelectAction(selected);
    }

    std::wstring MacroFile() const
    {
        return m_folder.Path() + std::wstring(m_panel->GetMacroRow(0)->GetUserData().GetData()) + L".mac";
    }
    // The macro file's actions as "down 4" (action and button), in file order.
    std::vector<std::string> FileRows() const
    {
        std::vector<std::string> rows;
        const Json::Value file = ReadJsonFile(MacroFile().c_str());
        for (const Json::Value& event : file["Events"])
            rows.push_back(event["Action"].asString() + " " + std::to_string(event["Button"].asInt()));
        return rows;
    }
    std::wstring MacroList() const { return m_folder.Path() + L"macro.config"; }
    std::vector<std::string> ShownRows() { return macrotest::ActionRows(*m_panel); }

    // A click notification from sender, as the paint manager sends it to the main window.
    void Click(CControlUI* sender)
    {
        TNotifyUI click{};
        click.sType = DUI_MSGTYPE_CLICK;
        click.pSender = sender;
        m_window.OnClickNotify(click);
    }
    void ClickNamed(LPCTSTR name)
    {
        CControlUI* own = m_panel->GetManager()->FindSubControlByName(m_panel, name);
        CButtonUI stray;
        stray.SetName(name);
        Click(own != nullptr ? own : &stray);
    }

    MousePageWithMacroEditor m_wnd;
    macrotest::ScratchFolder m_folder;
    HWND m_hwnd = nullptr;
    CMacroControlUI* m_panel = nullptr;
    HookRecordingHostWnd m_window;
};

// The buttons under the action list move, delete and clear actions, and the macro file keeps what the list
// shows; save writes the list, cancel takes back what was not saved.
TEST_F(MacroClickTest, ActionListButtonsChangeTheListAndTheMacroFile)
{
    using Rows = std::vector<std::string>;
    const Rows original{"down 4", "up 4", "down 5"};
    struct Row {
        LPCTSTR name;
        int selected;
        std::function<void()> prepare;
        Rows shown;
        Rows saved;
    };
    const Row rows[] = {
        {_T("macro_btn_up"), 1, [] {}, {"up 4", "down 4", "down 5"}, {"up 4", "down 4", "down 5"}},
        {_T("macro_btn_down"), 1, [] {}, {"down 4", "down 5", "up 4"}, {"down 4", "down 5", "up 4"}},
        {_T("macro_btn_uptop"), 2, [] {}, {"down 5", "down 4", "up 4"}, {"down 5", "down 4", "up 4"}},
        {_T("macro_btn_downbottom"), 0, [] {}, {"up 4", "down 5", "down 4"}, {"up 4", "down 5", "down 4"}},
        {_T("macro_btn_delete"), 1, [] {}, {"down 4", "down 5"}, {"down 4", "down 5"}},
        {_T("macro_btn_deleteall"), 1, [] {}, {}, {}},
        // Takes back the action before the selected one.
        {_T("macro_btn_revoke"), 2, [] {}, {"down 4", "down 5"}, {"down 4", "down 5"}},
        {_T("macro_btn_save"), 0, [&] { m_panel->DeleteSelectedAction(); }, {"up 4", "down 5"}, {"up 4", "down 5"}},
        {_T("macro_btn_cancel"), 0, [&] { m_panel->DeleteSelectedAction(); }, original, original},
        // Names that only look like the buttons change nothing.
        {_T("macro_btn_up_x"), 1, [] {}, original, original},
        {_T("macro_btn_downward"), 1, [] {}, original, original},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.name));
        ASSERT_NO_FATAL_FAILURE(StartOver(row.selected));
        row.prepare();

        ClickNamed(row.name);

        EXPECT_EQ(row.shown, ShownRows());
        EXPECT_EQ(row.saved, FileRows());
    }
}

// The pointer-move buttons add a move of the distance in their edit after the selected action, with the
// move's name as its text, and save the macro; a name spelt in other case adds nothing.
TEST_F(MacroClickTest, MoveInsertButtonsAddANamedMoveAfterTheSelection)
{
    struct Row {
        LPCTSTR name;
        LPCTSTR edit;
        const wchar_t* shown;  // in English
        const char* action;
        int type;
    };
    const Row rows[] = {
        {_T("macro_inset_moveleftkey_btn"), _T("mouse_x_left_edit"), L"Move left", "down", 4},
        {_T("macro_inset_moverightkey_btn"), _T("mouse_x_right_edit"), L"Move right", "up", 4},
        {_T("macro_inset_moveupkey_btn"), _T("mouse_y_up_edit"), L"Move up", "down", 5},
        {_T("macro_inset_movedownkey_btn"), _T("mouse_y_down_edit"), L"Move down", "up", 5},
    };
    CPaintManagerUI* manager = m_panel->GetManager();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(row.name));
        ASSERT_NO_FATAL_FAILURE(StartOver(0));
        CControlUI* distance = manager->FindSubControlByName(m_panel, row.edit);
        ASSERT_NE(nullptr, distance);
        distance->SetText(_T("37"));

        ClickNamed(row.name);

        ASSERT_EQ(4, m_panel->GetActionCount());
        EXPECT_EQ(1, m_panel->GetSelectedActionIndex());
        CControlUI* text = manager->FindSubControlByName(m_panel->GetActionRow(1), _T("macro_action_key_text"));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(std::wstring(row.shown), std::wstring(text->GetText().GetData()));
        const Json::Value saved = ReadJsonFile(MacroFile().c_str())["Events"];
        ASSERT_EQ(4u, saved.size());
        EXPECT_EQ(row.action, saved[1]["Action"].asString());
        EXPECT_EQ(37, saved[1]["Button"].asInt());
        EXPECT_EQ(row.type, saved[1]["Type"].asInt());
    }

    ASSERT_NO_FATAL_FAILURE(StartOver(0));
    ClickNamed(_T("Macro_Inset_MoveLeftKey_Btn"));
    EXPECT_EQ(3, m_panel->GetActionCount());
    EXPECT_EQ((std::vector<std::string>{"down 4", "up 4", "down 5"}), FileRows());
}

// A distance typed into a move edit is bounded to what a movement holds (one byte): the edit and the new row
// show the distance that the macro file keeps and the device is sent, also when the macro is shown again;
// past the limit it is the limit, never a wrap.
TEST_F(MacroClickTest, ATypedMoveDistanceIsShownSavedAndSentAsOne)
{
    struct Row {
        const wchar_t* typed;
        int distance;
    };
    const Row rows[] = {
        {L"0", 0}, {L"1", 1}, {L"254", 254}, {L"255", 255}, {L"256", 255}, {L"300", 255}, {L"999", 255}, {L"", 0},
    };
    CPaintManagerUI* manager = m_panel->GetManager();
    CControlUI* edit = manager->FindSubControlByName(m_panel, _T("mouse_y_up_edit"));
    ASSERT_NE(nullptr, edit);
    auto shownDistance = [&] {
        CControlUI* text = manager->FindSubControlByName(m_panel->GetActionRow(1), _T("macro_action_distance_text"));
        return text != nullptr ? std::wstring(text->GetText().GetData()) : std::wstring(L"(none)");
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::wstring(L"typed '") + row.typed + L"'");
        ASSERT_NO_FATAL_FAILURE(StartOver(0));
        edit->SetText(row.typed);

        ClickNamed(_T("macro_inset_moveupkey_btn"));

        const std::wstring shown = std::to_wstring(row.distance);
        EXPECT_EQ(shown, std::wstring(edit->GetText().GetData()));
        ASSERT_EQ(4, m_panel->GetActionCount());
        EXPECT_EQ(shown, shownDistance());
        const Json::Value saved = ReadJsonFile(MacroFile().c_str())["Events"][1];
        EXPECT_EQ(row.distance, saved["Button"].asInt());
        uint8_t sent[MacroEventBytes::kSize] = {};
        ASSERT_TRUE(ParseMacroEvent(saved, sent));
        EXPECT_EQ(row.distance, sent[MacroEventBytes::kCodeByte]);

        m_panel->ShowSelectedMacro();
        EXPECT_EQ(shown, shownDistance());
    }
}

// A click anywhere on an action row selects that row.
TEST_F(MacroClickTest, AClickOnAnActionRowSelectsIt)
{
    CPaintManagerUI* manager = m_panel->GetManager();
    for (LPCTSTR part : {_T("MacroActionControlItemLayout"), _T("macro_action_key_text"),
                         _T("macro_action_distance_text"), _T("macro_action_ico"), _T("macro_action_delay_text")}) {
        SCOPED_TRACE(std::wstring(part));
        ASSERT_NO_FATAL_FAILURE(StartOver(0));
        CControlUI* sender = manager->FindSubControlByName(m_panel->GetActionRow(2), part);
        ASSERT_NE(nullptr, sender);

        Click(sender);

        EXPECT_EQ(2, m_panel->GetSelectedActionIndex());
    }
}

// The buttons of the macro list add, delete, export and import macros, and a click on a macro's name selects
// its row: the list file and the macro files follow.
TEST_F(MacroClickTest, MacroListButtonsChangeTheListAndItsFiles)
{
    CPaintManagerUI* manager = m_panel->GetManager();
    auto listed = [&] { return static_cast<int>(ReadJsonFile(MacroList().c_str())["MacroInfo"].size()); };
    auto inRow = [&](int macro, LPCTSTR name) {
        return manager->FindSubControlByName(m_panel->GetMacroRow(macro), name);
    };
    const std::wstring exported = m_folder.Path() + L"exported.mac";

    ASSERT_NO_FATAL_FAILURE(StartOver(-1));
    ClickNamed(_T("macro_btn_name_add"));
    EXPECT_EQ(2, m_panel->GetMacroCount());
    EXPECT_EQ(2, listed());

    // The name of the second macro selects its row.
    m_panel->SelectMacro(0);
    ASSERT_FALSE(m_panel->GetMacroRow(1)->IsSelected());
    ASSERT_NE(nullptr, inRow(1, _T("macro_name_edit")));
    Click(inRow(1, _T("macro_name_edit")));
    EXPECT_TRUE(m_panel->GetMacroRow(1)->IsSelected());

    // The rename button frames the selected row's name while it is edited; leaving the edit ends the
    // rename and takes the frame away again.
    CControlUI* nameEdit = inRow(1, _T("macro_name_edit"));
    Click(inRow(1, _T("macro_btn_name_edit")));
    EXPECT_GT(nameEdit->GetBorderSize().left, 0);
    TNotifyUI leave{};
    leave.sType = DUI_MSGTYPE_KILLFOCUS;
    leave.pSender = nameEdit;
    EXPECT_TRUE(m_window.OnMacroKillFocus(leave));
    EXPECT_EQ(0, nameEdit->GetBorderSize().left);

    // The delete button of the first row deletes that macro and its file.
    const std::wstring firstFile = MacroFile();
    const std::wstring secondGuid = m_panel->GetMacroRow(1)->GetUserData().GetData();
    ASSERT_NE(nullptr, inRow(0, _T("macro_btn_name_sub")));
    Click(inRow(0, _T("macro_btn_name_sub")));
    ASSERT_EQ(1, m_panel->GetMacroCount());
    EXPECT_EQ(1, listed());
    EXPECT_FALSE(FileExists(firstFile));
    EXPECT_EQ(secondGuid, std::wstring(m_panel->GetMacroRow(0)->GetUserData().GetData()));

    // Export writes the selected macro's actions to the chosen file; import adds it as a new macro.
    ASSERT_NO_FATAL_FAILURE(StartOver(-1));
    m_window.dialogPath = exported;
    ClickNamed(_T("macro_btn_export"));
    ASSERT_TRUE(FileExists(exported));
    EXPECT_EQ(3u, ReadJsonFile(exported.c_str())["Events"].size());
    ClickNamed(_T("macro_btn_import"));
    ASSERT_EQ(2, m_panel->GetMacroCount());
    EXPECT_EQ(2, listed());
    EXPECT_TRUE(m_window.messages.empty());
}

// Starting a recording, or an insertion after the selected action, locks the editor and switches the hooks
// on in its mode; stopping it unlocks the editor, switches them off and saves what was recorded.
TEST_F(MacroClickTest, RecordingButtonsLockTheEditorSwitchTheHooksAndSaveOnStop)
{
    CControlUI* actionButtons = m_panel->GetManager()->FindSubControlByName(m_panel, _T("macro_action_operation_layout"));
    ASSERT_NE(nullptr, actionButtons);
    const struct {
        LPCTSTR start;
        const char* hook;
    } rows[] = {
        {_T("macro_btn_starredio"), "on 4"},
        {_T("macro_btn_insert"), "on 16"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::wstring(row.start));
        ASSERT_NO_FATAL_FAILURE(StartOver(1));
        m_window.hooks.clear();

        ClickNamed(row.start);
        EXPECT_EQ(std::vector<std::string>{row.hook}, m_window.hooks);
        EXPECT_FALSE(actionButtons->IsEnabled());
        // What the recording changes is saved when it stops.
        m_panel->DeleteSelectedAction();
        ClickNamed(_T("macro_btn_stopredio"));

        EXPECT_EQ((std::vector<std::string>{row.hook, "off"}), m_window.hooks);
        EXPECT_TRUE(actionButtons->IsEnabled());
        EXPECT_EQ((std::vector<std::string>{"down 4", "down 5"}), FileRows());
    }

    // Stopped on a page without the editor, the hooks still go off, and only once.
    ASSERT_NO_FATAL_FAILURE(StartOver(1));
    m_window.hooks.clear();
    ClickNamed(_T("macro_btn_starredio"));
    m_window.page = nullptr;
    ClickNamed(_T("macro_btn_stopredio"));
    ClickNamed(_T("macro_btn_stopredio"));
    EXPECT_EQ((std::vector<std::string>{"on 4", "off"}), m_window.hooks);
}

}  // namespace
