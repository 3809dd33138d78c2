// Every row of the main window's click handler acts on a real click wherever the shipped skin shows its
// control: on the main layout (with its message bar shown), and on each model's page in every view a user
// reaches by clicking (function tabs, settings tabs, the key-set panel with its function pages). The rows are
// the handler's own. Each control of a row that shows and is enabled is clicked as a user clicks it, at the
// centre of its drawn place; the window's hit-testing must hand the click to the click handler with that
// control as its sender, and the handler, run as built, must act on it. Each macro editor shows a macro with
// its actions, so that the macro row's buttons and the action rows show too. The actions the handler calls
// are recorded, not run, except those that only show more of the window or that the test watches: the
// lighting-control switch, the on-screen keyboard, the profile menu and the device-settings view. Message
// boxes are answered as a user answers them; a row whose command asks first is clicked again and answered no
// (cancel, then the box's close button), and must stop at its question. A row no view shows must say why.
#include "DevicePageWalk.h"
#include "RenderedMainWindow.h"
#include "WindowClicks.h"

#include "app/MacroPanels.h"
#include "app/PagePanels.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/DeviceProfileUI.h"
#include "panels/MsgWnd.h"
#include "tests/link/RemoveFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace DuiLib;
using rendered_window::RenderedMainWnd;
using namespace window_clicks;

namespace {

std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The rows whose controls no view of the sweep shows, and why.
const char kHiddenInLayout[] = "the shipped layout hides it, and nothing shows it";
const std::map<std::wstring, const char*> kRowsNotShown = {
    {L"nodevice_ok_btn", kHiddenInLayout},
    {L"check_firmware_update", kHiddenInLayout},
    {L"check_dongle_update", kHiddenInLayout},
    {L"device_set_btn", kHiddenInLayout},
    {L"device_select_prev", kHiddenInLayout},
    {L"device_select_next", kHiddenInLayout},
    {L"maxbtn", kHiddenInLayout},
    {L"restorebtn", kHiddenInLayout},
    {L"returnbtn", "shows in the device-settings view, which only the hidden \"device_set_btn\" opens"},
    {L"reset_repeat_btn", "no layout of the shipped skin has it"},
    {L"macro_btn_starredio", "no layout of the shipped skin has it"},
    {L"macro_btn_stopredio", "no layout of the shipped skin has it"},
    {L"hs_EQ_btn_save", "on the headset page, which the window builds for no model"},
    {L"hs_EQ_btn_delete", "on the headset page, which the window builds for no model"},
    {L"deng_same_mode", "the lighting panel hides it"},
    {L"custom_bright_color_btn", "shows in the lighting panel's custom mode, which the walk does not choose"},
    {L"custom_off_color_btn", "shows in the lighting panel's custom mode, which the walk does not choose"},
    {L"audiocolor_option_", "shows in the music-light colours, which the walk does not choose"},
    {L"Close_bkColor_btn", "shows in the music-light colours, which the walk does not choose"},
    {L"DPI_color_option_", "one shows per DPI stage a mouse reported; these pages were filled without a device"},
    {L"MacroActionControlItemLayout", "the action row's texts and icon cover it; a click on it reaches them"},
};

// The window as the program shows it; its click handler runs as built, and each action it calls is recorded
// in place of running, but for the few that only show more of the window.
class SweptMainWnd : public RenderedMainWnd {
public:
    using CMainWnd::ClickRowNames;
    using CMainWnd::ShowMessageBar;

    std::vector<CControlUI*> clicked;  // the sender of each click the handler was given
    std::vector<std::string> acted;    // what the handler did with them
    std::vector<int> lightFlags;       // what the lighting switch pushed to the pages
    std::vector<std::wstring> programsOpened;

    void WriteDeviceIndexSetting(int) override {}

protected:
    void OnClickNotify(TNotifyUI& msg) override
    {
        clicked.push_back(msg.pSender);
        const std::vector<bool> before = Watched();
        CMainWnd::OnClickNotify(msg);
        if (Watched() != before) acted.push_back("the window changed");
    }
    // What the few actions that run on the window itself change: whether it shows, whether its message bar
    // shows, and the text of the current keyboard's key-repeat test.
    std::vector<bool> Watched()
    {
        CTolvarenUSBDevice* page = GetCurrentDevice();
        CControlUI* repeat = page != nullptr ? page->FindSubControl(_T("repeat_input_richedit")) : nullptr;
        return {::IsWindowVisible(GetHWND()) != FALSE, m_pMsgBosLayout != nullptr && m_pMsgBosLayout->IsVisible(),
                repeat != nullptr && !repeat->GetText().IsEmpty()};
    }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The caption buttons' commands are recorded; the window keeps its size and place.
        if (message == WM_SYSCOMMAND) {
            const WPARAM command = wParam & 0xFFF0;
            if (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_RESTORE) {
                Act("WM_SYSCOMMAND " + std::to_string(command));
                return 0;
            }
        }
        return RenderedMainWnd::HandleMessage(message, wParam, lParam);
    }

    void Act(const std::string& what) { acted.push_back(what); }

    // The actions that only show more of the window, or that the test watches, run.
    void SetLightControlFlag(int control) override
    {
        Act("SetLightControlFlag");
        lightFlags.push_back(control);
    }
    void OpenSystemProgram(const std::wstring& path, const std::wstring&) override
    {
        Act("OpenSystemProgram");
        programsOpened.push_back(path);
    }
    void ShowDeviceSwitchControls(int show) override
    {
        Act("ShowDeviceSwitchControls");
        CMainWnd::ShowDeviceSwitchControls(show);
    }
    void ToggleProfileMenu() override
    {
        Act("ToggleProfileMenu");
        CMainWnd::ToggleProfileMenu();
    }
    // The rest are recorded.
    void CloseHelperWindows() override { Act("CloseHelperWindows"); }
    void MarkPagesInBackground(int) override { Act("MarkPagesInBackground"); }
    bool CheckFirmwareUpdate() override { Act("CheckFirmwareUpdate"); return true; }
    void WriteReturnFlag(int) override { Act("WriteReturnFlag"); }
    void ShowSkinFrame() override { Act("ShowSkinFrame"); }
    void OpenSetWnd(int) override { Act("OpenSetWnd"); }
    void OnKeyClick(int) override { Act("OnKeyClick"); }
    void OnLightPresetColor(int) override { Act("OnLightPresetColor"); }
    void OnAudioPresetColor(int) override { Act("OnAudioPresetColor"); }
    void StartSystemDeviceSettings(int) override { Act("StartSystemDeviceSettings"); }
    void OpenColorSelectWnd(int) override { Act("OpenColorSelectWnd"); }
    // The commands that ask first: recorded while the user's answer is yes; run as built while it is no
    // (cancel, or the box's close button), when they must stop at the question.
    void OnDefaultButton() override { Asking("OnDefaultButton", [this] { CMainWnd::OnDefaultButton(); }); }
    void OnAddProfile() override { Asking("OnAddProfile", [this] { CMainWnd::OnAddProfile(); }); }
    void OnDeleteProfile() override { Asking("OnDeleteProfile", [this] { CMainWnd::OnDeleteProfile(); }); }
    void OnExportProfile() override { Act("OnExportProfile"); }
    void OnImportProfile() override { Act("OnImportProfile"); }
    void OnCopyProfile() override { Asking("OnCopyProfile", [this] { CMainWnd::OnCopyProfile(); }); }
    void OnResetProfile() override { Asking("OnResetProfile", [this] { CMainWnd::OnResetProfile(); }); }
    void OnRenameProfile() override { Act("OnRenameProfile"); }
    void OnSaveKeyAssignment() override { Act("OnSaveKeyAssignment"); }
    void OnDefaultKeyAssignment() override { Act("OnDefaultKeyAssignment"); }
    void OnResetAllButtons() override { Act("OnResetAllButtons"); }
    void OnCancelKeyAssignment() override { Act("OnCancelKeyAssignment"); }
    void OnSaveKeyProfile() override { Act("OnSaveKeyProfile"); }
    void OnStartRecordClick() override { Act("OnStartRecordClick"); }
    void OnStopRecordClick() override { Act("OnStopRecordClick"); }
    void OnAddMacroClick() override { Act("OnAddMacroClick"); }
    void OnDeleteMacroClick(UINT_PTR) override { Act("OnDeleteMacroClick"); }
    void SelectMacroNameRow(CControlUI*) override { Act("SelectMacroNameRow"); }
    // The rename asks for the row's name edit; without one it opens no edit window.
    CControlUI* MacroNameEditOf(CControlUI*) override
    {
        Act("MacroNameEditOf");
        return nullptr;
    }
    void SaveCurrentMacro() override { Act("SaveCurrentMacro"); }
    void CancelCurrentMacro() override { Act("CancelCurrentMacro"); }
    void OnExportMacroClick() override { Act("OnExportMacroClick"); }
    void OnImportMacroClick() override { Act("OnImportMacroClick"); }
    void OnMacroActionUp() override { Act("OnMacroActionUp"); }
    void OnMacroActionDown() override { Act("OnMacroActionDown"); }
    void OnMacroActionTop() override { Act("OnMacroActionTop"); }
    void OnMacroActionBottom() override { Act("OnMacroActionBottom"); }
    void OnMacroActionDelete() override { Act("OnMacroActionDelete"); }
    void OnMacroActionClear() override { Act("OnMacroActionClear"); }
    void EnableKeySaveButtons(int, int) override { Act("EnableKeySaveButtons"); }
    void RemoveMacroActionBeforeSelection(CTolvarenUSBDevice&) override { Act("RemoveMacroActionBeforeSelection"); }
    void StartMacroRecording(int, int) override { Act("StartMacroRecording"); }
    void InsertMacroHorizontalMove(bool) override { Act("InsertMacroHorizontalMove"); }
    void InsertMacroVerticalMove(bool) override { Act("InsertMacroVerticalMove"); }
    void SelectMacroAction(UINT_PTR) override { Act("SelectMacroAction"); }
    void OnSendShootData() override { Act("OnSendShootData"); }
    void OnShootReset() override { Act("OnShootReset"); }
    void OnShootImport() override { Act("OnShootImport"); }
    void OnShootExport() override { Act("OnShootExport"); }
    void OnShootBulletStep(int) override { Act("OnShootBulletStep"); }
    void OnCustomFillButton(int) override { Act("OnCustomFillButton"); }
    void SyncLightingToAllDevices() override { Act("SyncLightingToAllDevices"); }
    void OnSaveCustomEq() override { Act("OnSaveCustomEq"); }
    void OnDeleteCustomEq() override { Act("OnDeleteCustomEq"); }
    void SelectPreviousDevice() override { Act("SelectPreviousDevice"); }
    void SelectNextDevice() override { Act("SelectNextDevice"); }
    void OnClearAudioBackground() override { Act("OnClearAudioBackground"); }
    void OpenMusicWnd() override { Act("OpenMusicWnd"); }
    // A notice is closed with its confirm button; a question gets the answer the sweep gives now. No file
    // dialog opens.
    int ShowMessage(LPCTSTR, int buttons, bool, bool) override
    {
        Act(buttons == MSGWND_CONFIRM_AND_CANCEL ? "question" : "notice");
        return buttons == MSGWND_CONFIRM_AND_CANCEL ? answer : MSGWND_RESULT_CONFIRM;
    }

public:
    int answer = MSGWND_RESULT_CONFIRM;  // what the user answers a question
    bool asks = false;                   // the last click reached a command that asks first

private:
    void Asking(const char* command, const std::function<void()>& run)
    {
        Act(command);
        asks = true;
        if (answer != MSGWND_RESULT_CONFIRM) run();
    }
    bool ShowOpenFileDialog(const filedialogs::FileRequest&, std::wstring&) override { return false; }
    bool ShowSaveFileDialog(const filedialogs::FileRequest&, std::wstring&) override { return false; }
};

// The handler's rows: whole names, and the starts of numbered names (which end in their underscore).
struct ClickRows {
    std::vector<std::wstring> names;
    std::vector<std::wstring> prefixes;

    ClickRows()
    {
        for (const std::wstring& row : SweptMainWnd::ClickRowNames())
            (row.back() == L'_' ? prefixes : names).push_back(row);
    }

    // The row a control's name falls under ("key_" for "key_12"), empty when none. Names are compared
    // without regard to case: a row that compares exactly and a control that differs in case fail to act.
    std::wstring RowOf(const CDuiString& name) const
    {
        for (const std::wstring& row : names)
            if (name.CompareNoCase(row.c_str()) == 0) return row;
        std::wstring prefix;
        int n = 0;
        if (SplitIndexedName(name.GetData(), prefix, n))
            for (const std::wstring& row : prefixes)
                if (_wcsicmp(prefix.c_str(), row.c_str()) == 0) return row;
        return {};
    }
};

const ClickRows& Rows()
{
    static const ClickRows rows;
    return rows;
}

void CollectClickRows(CControlUI* control, HWND window, std::vector<CControlUI*>& found)
{
    if (!control->IsVisible()) return;
    if (!Rows().RowOf(control->GetName()).empty() && EnabledWithParents(control) && IsShown(control, window))
        found.push_back(control);
    if (auto* container = static_cast<CContainerUI*>(control->GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i) CollectClickRows(container->GetItemAt(i), window, found);
}

bool IsWithin(CControlUI* control, CControlUI* outer)
{
    for (CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (c == outer) return true;
    return false;
}

class ClickRowSweep : public Clicker {
public:
    explicit ClickRowSweep(SweptMainWnd& window) : Clicker(window.GetHWND()), m_window(window) {}

    // Clicks each click-row control that shows now and was not clicked before, looking again after each (a
    // click may show or hide others).
    void ClickEach(const std::string& where)
    {
        while (ClickNext(where)) {
        }
    }

    // Clicks the first click-row control that shows now and was not clicked before; false when none is left.
    bool ClickNext(const std::string& where)
    {
        std::vector<CControlUI*> found;
        CollectClickRows(m_window.Manager().GetRoot(), Window(), found);
        for (CControlUI* control : found)
            if (m_done.insert(control).second) {
                SCOPED_TRACE(where + ": " + WideToUtf8(Where(control)));
                ClickOnce(control);
                return true;
            }
        return false;
    }

    // How many controls of each row were clicked, reached the handler and made it act.
    const std::map<std::wstring, int>& Reached() const { return m_reached; }

private:
    void ClickOnce(CControlUI* control)
    {
        // What a user typed in the current keyboard's key-repeat test, which its clear button empties.
        if (CTolvarenUSBDevice* page = m_window.Pages().GetCurrentDevice())
            if (CControlUI* repeat = page->FindSubControl(_T("repeat_input_richedit"))) repeat->SetText(_T("qqq"));
        m_window.clicked.clear();
        m_window.acted.clear();
        m_window.asks = false;
        Click(control);
        // A control whose centre holds another click row of its own (an action row's key text) passes the
        // click on to that one.
        CControlUI* sender = m_window.clicked.empty() ? nullptr : m_window.clicked.front();
        const bool reached = sender == control || (sender != nullptr && IsWithin(sender, control) &&
                                                   !Rows().RowOf(sender->GetName()).empty());
        EXPECT_TRUE(reached) << "a click at its centre does not reach the click handler as its own ("
                             << m_window.clicked.size() << " clicks, the first from "
                             << (m_window.clicked.empty() || m_window.clicked.front() == nullptr
                                     ? std::string("none")
                                     : WideToUtf8(Where(m_window.clicked.front())))
                             << ")";
        EXPECT_TRUE(!reached || !m_window.acted.empty()) << "the click handler does nothing with it";
        // The row that acted is the sender's: a row reached only through another's control is not reached.
        if (reached && !m_window.acted.empty()) ++m_reached[Rows().RowOf(sender->GetName())];
        if (m_window.asks) AnswerNo(control);
        // The window a row hid (to the tray, or on the no-device view's button) comes back for the next.
        if (!::IsWindowVisible(Window())) {
            ::ShowWindow(Window(), SW_SHOW);
            PumpFor(30);
        }
    }

    // The row asked first: clicked again and answered with cancel, then with the box's close button, the
    // command stops at its question, and the current page's profiles stay as they were.
    void AnswerNo(CControlUI* control)
    {
        for (int answer : {MSGWND_RESULT_CANCEL, MSGWND_RESULT_CLOSE}) {
            SCOPED_TRACE(answer == MSGWND_RESULT_CANCEL ? "answered with cancel" : "answered with the close button");
            const std::string before = ProfilesOfCurrentPage();
            m_window.acted.clear();
            m_window.answer = answer;
            Click(control);
            m_window.answer = MSGWND_RESULT_CONFIRM;
            ASSERT_FALSE(m_window.acted.empty());
            EXPECT_EQ("question", m_window.acted.back()) << "the command went on after the user said no";
            EXPECT_EQ(before, ProfilesOfCurrentPage()) << "the command changed the profiles after the user said no";
        }
    }

    // What the current page's profile panel lists and selects, and its profile file's bytes.
    std::string ProfilesOfCurrentPage()
    {
        CTolvarenUSBDevice* page = m_window.Pages().GetCurrentDevice();
        CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
        if (panel == nullptr) return "no profile panel";
        std::string state = std::to_string(panel->GetProfileCount()) + " " + WideToUtf8(panel->GetCurrentProfilePath());
        for (int i = 0; i < panel->GetProfileCount(); ++i) state += " " + WideToUtf8(panel->GetProfilePath(i));
        return state + " " + FileBytes(page->GetProfilePath());
    }

    SweptMainWnd& m_window;
    std::set<CControlUI*> m_done;
    std::map<std::wstring, int> m_reached;
};

// Each macro editor holds one macro of three actions, kept in a folder of the test's own, with the macro and
// its middle action selected: the macro row's buttons and the action rows show.
class MacrosShown {
public:
    explicit MacrosShown(RenderedMainWnd& window)
    {
        for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
            for (CTolvarenUSBDevice* page : window.Pages().Pages(family))
                if (CMacroControlUI* panel = MacroPanelOf(page)) Fill(*panel);
    }
    ~MacrosShown()
    {
        for (const std::wstring& folder : m_folders) RemoveFolderWithFiles(folder);
    }

private:
    void Fill(CMacroControlUI& panel)
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        const std::wstring folder = std::wstring(temp) + L"kestro_sweep_" + std::to_wstring(::GetCurrentProcessId()) +
                                    L"_" + std::to_wstring(m_folders.size()) + L"\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        m_folders.push_back(folder);
        panel.SetMacroFolder(folder);
        panel.LoadMacroList();
        ASSERT_FALSE(panel.AddMacro().IsEmpty());
        Json::Value file;
        for (const char* action : {"down", "up", "down"}) {
            Json::Value event;
            event["Action"] = action;
            event["Button"] = 4;
            event["Type"] = 10;
            event["Delay"] = "10";
            file["Events"].append(event);
        }
        const std::wstring guid = panel.GetMacroRow(0)->GetUserData().GetData();
        ASSERT_TRUE(WriteJsonFile((folder + guid + L".mac").c_str(), file));
        panel.SelectMacro(0);
        panel.ShowSelectedMacro();
        panel.SelectAction(1);
    }

    std::vector<std::wstring> m_folders;
};

TEST(ClickRowSweep, EveryClickRowTheSkinShowsTakesARealClickAndTheHandlerActsOnIt)
{
    SweptMainWnd window;
    ASSERT_NO_FATAL_FAILURE(rendered_window::OpenWithPagesFilled(window));
    MacrosShown macros(window);
    ClickRowSweep sweep(window);

    // The main layout as it starts, without a device page: title bar, status bar and the no-device view; then
    // its message bar, shown again before each click (its buttons hide it).
    sweep.ClickEach("main window");
    auto showMessageBar = [&] {
        window.ShowMessageBar(_T("message_text_33"), true);
        PumpFor(30);
        return true;
    };
    while (showMessageBar() && sweep.ClickNext("message bar")) {
    }
    window.ShowMessageBar(_T(""), false);
    device_page_walk::WalkDevicePages(window, sweep, [&](CTolvarenUSBDevice&, const std::string& model,
                                                         const std::string& view) { sweep.ClickEach(model + " / " + view); });

    // Every row of the handler is reached, or says why not; a reason no longer true goes.
    std::string missing, stale;
    for (const std::wstring& row : SweptMainWnd::ClickRowNames()) {
        const bool reached = sweep.Reached().count(row) != 0;
        const bool excused = kRowsNotShown.count(row) != 0;
        if (!reached && !excused) missing += " " + WideToUtf8(row);
        if (reached && excused) stale += " " + WideToUtf8(row);
    }
    EXPECT_EQ("", missing) << "click rows no view shows, with no reason given";
    EXPECT_EQ("", stale) << "click rows said not to show, which the sweep reached";
    for (const auto& [row, count] : sweep.Reached()) std::printf("  %s: %d controls\n", WideToUtf8(row).c_str(), count);

    // The two switches that once were plain labels act on a real click.
    EXPECT_FALSE(window.lightFlags.empty()) << "the lighting switch pushed no flag";
    EXPECT_FALSE(window.programsOpened.empty()) << "the on-screen keyboard was not started";

    rendered_window::Close(window);
}

}  // namespace
