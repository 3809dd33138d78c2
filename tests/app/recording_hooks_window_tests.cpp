// A macro recording on the drawn main window and the desktop-wide hook it runs on: the recording ends with
// its hook whenever the window hides (close button, tray icon), since the hook would otherwise keep every key
// from every program; and a recording whose hook cannot be installed tells the user and leaves the editor and
// the window as they were. The recording is started and the window hidden by real clicks.
#include "DevicePageWalk.h"
#include "RenderedMainWindow.h"
#include "WindowClicks.h"

#include "app/DeviceHook.h"
#include "app/HookDelivery.h"
#include "app/MacroPanels.h"
#include "app/RegisteredMessages.h"
#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "macro/MacroControlUI.h"
#include "tests/link/RemoveFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;
using rendered_window::RenderedMainWnd;
using namespace window_clicks;

namespace {

// A folder of the test's own for the editor's macros, removed with its files.
class MacroFolder {
public:
    MacroFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"kestro_recording_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
        ::CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~MacroFolder() { RemoveFolderWithFiles(m_path); }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

class RecordingMainWnd : public RenderedMainWnd {
public:
    bool hooksFail = false;
    std::vector<std::wstring> messages;
    using CMainWnd::IsMacroRecording;

    void WriteDeviceIndexSetting(int) override {}

protected:
    bool InstallHooks(int hookMode, bool keyboardHook, bool mouseHookDll) override
    {
        return !hooksFail && CMainWnd::InstallHooks(hookMode, keyboardHook, mouseHookDll);
    }
    int ShowMessage(LPCTSTR text, int, bool, bool) override
    {
        messages.emplace_back(text != nullptr ? text : L"");
        return 1;
    }
    void CloseHelperWindows() override {}
    // The shown mouse counts as connected: the tray icon's click keeps its page.
    int CountConnectedDevices() override { return 1; }
};

class RecordingHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(rendered_window::OpenWithPagesFilled(m_window));
        ::ShowWindow(m_window.GetHWND(), SW_SHOW);
        m_clicker = std::make_unique<Clicker>(m_window.GetHWND());

        // The first mouse page's macro editor, with one macro of its own selected.
        DevicePages& pages = m_window.Pages();
        ASSERT_FALSE(pages.Pages(PageFamily::Mouse).empty());
        m_page = pages.Pages(PageFamily::Mouse).front();
        pages.ShowDevicePage(pages.TabIndexOf(m_page), true, true);
        PumpFor(30);
        m_panel = MacroPanelOf(m_page);
        ASSERT_NE(nullptr, m_panel);
        m_panel->SetMacroFolder(m_folder.Path());
        m_panel->LoadMacroList();
        ASSERT_FALSE(m_panel->AddMacro().IsEmpty());
        m_panel->SelectMacro(0);
        m_panel->ShowSelectedMacro();
        CControlUI* macroTab = device_page_walk::ShownControl(*m_page, L"macro_Op_tab", m_window.GetHWND());
        ASSERT_NE(nullptr, macroTab);
        m_clicker->Click(macroTab);
        m_recordBox = Shown(L"macro_redio_checkbox");
        ASSERT_NE(nullptr, m_recordBox);
    }
    void TearDown() override { rendered_window::Close(m_window); }

    COptionUI* Shown(const wchar_t* name)
    {
        return static_cast<COptionUI*>(device_page_walk::ShownControl(*m_page, name, m_window.GetHWND()));
    }
    CControlUI* MainControl(const wchar_t* name) { return m_window.Manager().FindControl(name); }
    // The hooks' events, as they reach the window while a recording runs.
    void HookKey(WPARAM message, DWORD scanCode)
    {
        KBDLLHOOKSTRUCT key = {};
        key.scanCode = scanCode;
        HookDelivery::Deliver(m_window.GetHWND(), WM_HOOK_KEY_KBMACRO_MSG, message, &key);
    }
    void HookButton(WPARAM message, POINT onScreen)
    {
        MOUSEHOOKSTRUCTEX mouse = {};
        mouse.pt = onScreen;
        HookDelivery::Deliver(m_window.GetHWND(), WM_HOOK_KEY_MSMACRO_MSG, message, &mouse);
    }
    POINT OnScreen(CControlUI* control)
    {
        POINT at = CentreOf(ShownPlace(control, m_window.GetHWND()));
        ::ClientToScreen(m_window.GetHWND(), &at);
        return at;
    }
    // "Action Type/Button Delay" of each action of the macro's file.
    std::vector<std::string> SavedActions()
    {
        const Json::Value config = ReadJsonFile((m_folder.Path() + L"macro.config").c_str());
        const std::string guid = config["MacroInfo"][0]["Guid"].asString();
        const Json::Value events =
            ReadJsonFile((m_folder.Path() + std::wstring(guid.begin(), guid.end()) + L".mac").c_str())["Events"];
        std::vector<std::string> actions;
        for (const Json::Value& event : events)
            actions.push_back(event["Action"].asString() + " " + std::to_string(event["Type"].asInt()) + "/" +
                              std::to_string(event["Button"].asInt()) + " " + event["Delay"].asString());
        return actions;
    }
    // A left click on the tray icon, as the shell reports it.
    void ClickTrayIcon()
    {
        ::SendMessageW(m_window.GetHWND(), UIMSG_TRAYICON, 0, WM_LBUTTONUP);
        PumpFor(30);
    }
    // The editor unlocked and the device tabs usable, as before a recording.
    void ExpectEditorAndTabsAsBefore()
    {
        EXPECT_FALSE(m_window.IsMacroRecording());
        EXPECT_FALSE(CDeviceHook::IsKeyboardHookInstalled()) << "the keyboard hook still takes every key";
        EXPECT_FALSE(m_recordBox->IsSelected());
        EXPECT_TRUE(m_page->FindSubControl(_T("macro_content_layout"))->IsEnabled());
        EXPECT_TRUE(m_page->FindSubControl(_T("macro_catalogue_layout"))->IsEnabled());
        EXPECT_TRUE(MainControl(_T("device_select_layout"))->IsEnabled());
    }

    RecordingMainWnd m_window;
    std::unique_ptr<Clicker> m_clicker;
    MacroFolder m_folder;
    CTolvarenUSBDevice* m_page = nullptr;
    CMacroControlUI* m_panel = nullptr;
    COptionUI* m_recordBox = nullptr;
};

// Hidden by the close button or by a click on the tray icon, the window takes its recording and the hook
// with it; shown again, its editor is ready for the next recording.
TEST_F(RecordingHooks, HidingTheWindowEndsTheRecordingAndItsHook)
{
    for (const bool byTray : {false, true}) {
        SCOPED_TRACE(byTray ? "tray icon" : "close button");
        m_clicker->Click(m_recordBox);
        ASSERT_TRUE(m_window.IsMacroRecording());
        ASSERT_TRUE(CDeviceHook::IsKeyboardHookInstalled());

        if (byTray)
            ClickTrayIcon();
        else
            m_clicker->Click(MainControl(_T("closebtn")));

        EXPECT_FALSE(::IsWindowVisible(m_window.GetHWND()));
        ExpectEditorAndTabsAsBefore();
        ClickTrayIcon();
        ASSERT_TRUE(::IsWindowVisible(m_window.GetHWND()));
        ASSERT_EQ(m_recordBox, Shown(L"macro_redio_checkbox"));
    }
    EXPECT_TRUE(m_window.messages.empty());
}

// The mouse hook hands a click on the close button or the tray icon to the recording before the window sees
// it. That click is no part of the macro, which keeps exactly what was recorded before it: the keys typed, an
// earlier click, and the last action's delay as it stood.
TEST_F(RecordingHooks, TheClickThatHidesTheWindowIsNotRecorded)
{
    ResetMacroRecorderMemories();
    const POINT elsewhere = {3, 3};
    for (const bool byTray : {false, true}) {
        SCOPED_TRACE(byTray ? "tray icon" : "close button");
        m_panel->ClearActions();
        m_clicker->Click(m_recordBox);
        ASSERT_TRUE(m_window.IsMacroRecording());
        HookKey(WM_KEYDOWN, 0x1E);  // A
        HookKey(WM_KEYUP, 0x1E);
        HookButton(WM_RBUTTONDOWN, elsewhere);
        HookButton(WM_RBUTTONUP, elsewhere);
        HookKey(WM_KEYDOWN, 0x30);  // B
        HookKey(WM_KEYUP, 0x30);
        const std::vector<std::string> typed = {"down 10/4", "up 10/4", "down 1/2", "up 1/2", "down 10/5", "up 10/5"};

        // The hook sees the button go down and up; then the window takes the click and hides.
        const POINT at = byTray ? elsewhere : OnScreen(MainControl(_T("closebtn")));
        HookButton(WM_LBUTTONDOWN, at);
        HookButton(WM_LBUTTONUP, at);
        if (byTray)
            ClickTrayIcon();
        else
            m_clicker->Click(MainControl(_T("closebtn")));

        ASSERT_FALSE(::IsWindowVisible(m_window.GetHWND()));
        EXPECT_FALSE(m_window.IsMacroRecording());
        std::vector<std::string> saved = SavedActions();
        ASSERT_EQ(typed.size(), saved.size()) << ::testing::PrintToString(saved);
        for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(typed[i], saved[i].substr(0, typed[i].size())) << i;
        EXPECT_EQ(" 0", saved.back().substr(typed.back().size())) << "the last action keeps no pause";
        EXPECT_EQ(static_cast<int>(typed.size()), m_panel->GetActionCount());
        ClickTrayIcon();
        ASSERT_TRUE(::IsWindowVisible(m_window.GetHWND()));
    }
}

// A keyboard hook that cannot be installed: the user is told, nothing records, and the editor, its record
// box and the device tabs stay as they were.
TEST_F(RecordingHooks, ARecordingWhoseHookFailsTellsTheUserAndLeavesTheEditorAsItWas)
{
    m_window.hooksFail = true;

    m_clicker->Click(m_recordBox);

    EXPECT_EQ(std::vector<std::wstring>{L"macro_record_hook_failed_text"}, m_window.messages);
    ExpectEditorAndTabsAsBefore();

    // Once the hook can be installed, the same click records.
    m_window.hooksFail = false;
    m_clicker->Click(m_recordBox);
    EXPECT_TRUE(m_window.IsMacroRecording());
    m_clicker->Click(m_recordBox);
    ExpectEditorAndTabsAsBefore();
}

}  // namespace
