// Every control the main window's click handler acts on takes a real click wherever the shipped skin shows
// it: on the main layout, and on each model's page in every view a user reaches by clicking (function tabs,
// settings tabs, the key-set panel with its function pages). Each such control that shows and is enabled is
// clicked as a user clicks it, at the centre of its drawn place, and the window's own hit-testing must hand
// the click to the click handler with that control as its sender. Each macro editor shows a macro with its
// actions, so that the macro row's buttons and the action rows show too. The handler's actions are recorded, not
// run, except for the rows that only show more of the window or whose action the test can watch: the
// lighting-control switch, the on-screen keyboard, the profile menu and the device-settings view.
#include "DevicePageWalk.h"
#include "RenderedMainWindow.h"
#include "WindowClicks.h"

#include "app/MacroPanels.h"
#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "tests/link/RemoveFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace DuiLib;
using rendered_window::RenderedMainWnd;
using namespace window_clicks;

namespace {

// The click rows by whole name (compared without regard to case, as the handler compares them).
const wchar_t* const kNamedRows[] = {
    // Window and status controls.
    L"closebtn", L"nodevice_ok_btn", L"confirm_btn", L"closetipbtn", L"check_firmware_update",
    L"check_dongle_update", L"device_set_btn", L"returnbtn", L"control_light_status", L"minbtn", L"maxbtn",
    L"restorebtn", L"skinbtn", L"setbtn",
    // Profile and device commands.
    L"default_btn", L"reset_repeat_btn", L"device_add_btn", L"device_sub_btn", L"device_export_btn",
    L"device_import_btn", L"device_copy_btn", L"device_reset_btn", L"device_profile_edit_save_btn",
    L"key_butt_keysave", L"key_butt_keydefalut", L"reset_allbutton_btn", L"key_butt_keycancel",
    L"key_butt_prosave",
    // Macro editor.
    L"macro_btn_starredio", L"macro_btn_stopredio", L"macro_btn_name_add", L"macro_btn_name_sub",
    L"macro_name_edit", L"macro_btn_name_edit", L"macro_btn_save", L"macro_btn_cancel", L"macro_btn_export",
    L"macro_btn_import", L"macro_btn_up", L"macro_btn_down", L"macro_btn_uptop", L"macro_btn_downbottom",
    L"macro_btn_delete", L"macro_btn_deleteall",
    // Shooting editor, lighting, headset and macro insertion.
    L"shootdate_save_btn", L"shootdate_reset_btn", L"shootdate_import_btn", L"macro_btn_revoke",
    L"macro_btn_insert", L"shootdate_export_btn", L"bullet_selected_prev", L"bullet_selected_next",
    L"custom_bright_color_btn", L"custom_off_color_btn", L"deng_same_mode", L"hs_EQ_btn_save",
    L"hs_EQ_btn_delete", L"profile_fun_spread_btn", L"macro_inset_moveleftkey_btn",
    L"macro_inset_moverightkey_btn", L"macro_inset_moveupkey_btn", L"macro_inset_movedownkey_btn",
    // Navigation and the rest.
    L"device_select_prev", L"device_select_next", L"Close_bkColor_btn", L"music_setting_btn",
    L"MacroActionControlItemLayout", L"macro_action_key_text", L"macro_action_ico", L"macro_action_delay_text",
    L"key_fictitious_keyboard",
};
// The numbered rows: the start of the name, then an underscore and a number.
const wchar_t* const kIndexedRows[] = {L"key_", L"color_option_", L"audiocolor_option_", L"windowdeviceset_",
                                       L"DPI_color_option_"};

// The row a control's name falls under ("key_" for "key_12"), empty when none.
std::wstring ClickRowOf(const CDuiString& name)
{
    for (const wchar_t* row : kNamedRows)
        if (name.CompareNoCase(row) == 0) return row;
    std::wstring prefix;
    int n = 0;
    if (SplitIndexedName(name.GetData(), prefix, n))
        for (const wchar_t* row : kIndexedRows)
            if (_wcsicmp(prefix.c_str(), row) == 0) return row;
    return {};
}

// The rows whose real action runs: each only shows more of the window, or does what the test watches.
const wchar_t* const kActing[] = {L"control_light_status", L"key_fictitious_keyboard", L"profile_fun_spread_btn",
                                  L"device_set_btn"};

bool Acts(const CDuiString& name)
{
    for (const wchar_t* row : kActing)
        if (name.CompareNoCase(row) == 0) return true;
    return false;
}

// The window as the program shows it; its click handler records each click and runs only the acting rows.
class SweptMainWnd : public RenderedMainWnd {
public:
    std::vector<CControlUI*> clicked;  // the sender of each click the handler was given
    std::vector<int> lightFlags;       // what the lighting switch pushed to the pages
    std::vector<std::wstring> programsOpened;

    void WriteDeviceIndexSetting(int) override {}

protected:
    void OnClickNotify(TNotifyUI& msg) override
    {
        clicked.push_back(msg.pSender);
        if (msg.pSender != nullptr && Acts(msg.pSender->GetName())) CMainWnd::OnClickNotify(msg);
    }
    void SetLightControlFlag(int control) override { lightFlags.push_back(control); }
    void OpenSystemProgram(const std::wstring& path, const std::wstring&) override { programsOpened.push_back(path); }
};

void CollectClickRows(CControlUI* control, HWND window, std::vector<CControlUI*>& found)
{
    if (!control->IsVisible()) return;
    if (!ClickRowOf(control->GetName()).empty() && EnabledWithParents(control) && IsShown(control, window))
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
        for (;;) {
            std::vector<CControlUI*> found;
            CollectClickRows(m_window.Manager().GetRoot(), Window(), found);
            CControlUI* next = nullptr;
            for (CControlUI* control : found)
                if (m_done.insert(control).second) {
                    next = control;
                    break;
                }
            if (next == nullptr) return;
            SCOPED_TRACE(where + ": " + WideToUtf8(Where(next)));
            ClickOnce(next);
        }
    }

    // How many controls of each row were clicked and reached the handler.
    const std::map<std::wstring, int>& Reached() const { return m_reached; }

private:
    void ClickOnce(CControlUI* control)
    {
        const std::wstring row = ClickRowOf(control->GetName());
        m_window.clicked.clear();
        Click(control);
        // A row whose centre holds another click row of its own (an action row's key text) is reached
        // through that one: the handler acts on both alike.
        CControlUI* sender = m_window.clicked.empty() ? nullptr : m_window.clicked.front();
        const bool reached = sender == control || (sender != nullptr && IsWithin(sender, control) &&
                                                   !ClickRowOf(sender->GetName()).empty());
        EXPECT_TRUE(reached) << "a click at its centre does not reach the click handler as its own ("
                             << m_window.clicked.size() << " clicks, the first from "
                             << (m_window.clicked.empty() || m_window.clicked.front() == nullptr
                                     ? std::string("none")
                                     : WideToUtf8(Where(m_window.clicked.front())))
                             << ")";
        if (reached) ++m_reached[row];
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

TEST(ClickRowSweep, EveryClickRowTheSkinShowsTakesARealClickAndReachesTheClickHandler)
{
    SweptMainWnd window;
    ASSERT_NO_FATAL_FAILURE(rendered_window::OpenWithPagesFilled(window));
    MacrosShown macros(window);
    ClickRowSweep sweep(window);

    // The main layout as it starts, without a device page: title bar, status bar and the no-device view.
    sweep.ClickEach("main window");
    device_page_walk::WalkDevicePages(window, sweep, [&](CTolvarenUSBDevice&, const std::string& model,
                                                         const std::string& view) { sweep.ClickEach(model + " / " + view); });

    std::string covered, missing;
    for (const wchar_t* row : kNamedRows) (sweep.Reached().count(row) ? covered : missing) += " " + WideToUtf8(row);
    for (const wchar_t* row : kIndexedRows) (sweep.Reached().count(row) ? covered : missing) += " " + WideToUtf8(row) + "n";
    std::printf("click rows reached by a real click:%s\nclick rows the sweep found nowhere shown:%s\n", covered.c_str(),
                missing.c_str());
    for (const auto& [row, count] : sweep.Reached()) std::printf("  %s: %d controls\n", WideToUtf8(row).c_str(), count);

    // The two switches that once were plain labels act on a real click.
    EXPECT_TRUE(sweep.Reached().count(L"control_light_status"));
    EXPECT_FALSE(window.lightFlags.empty()) << "the lighting switch pushed no flag";
    EXPECT_TRUE(sweep.Reached().count(L"key_fictitious_keyboard"));
    EXPECT_FALSE(window.programsOpened.empty()) << "the on-screen keyboard was not started";

    rendered_window::Close(window);
}

}  // namespace
