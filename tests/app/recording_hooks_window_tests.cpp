// A macro recording on the drawn main window and the desktop-wide hook it runs on: the recording ends with
// its hook whenever the window hides (close button, tray icon), since the hook would otherwise keep every key
// from every program; and a recording whose hook cannot be installed tells the user and leaves the editor and
// the window as they were. The recording is started and the window hidden by real clicks.
#include "DevicePageWalk.h"
#include "RenderedMainWindow.h"
#include "WindowClicks.h"

#include "app/DeviceHook.h"
#include "app/MacroPanels.h"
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
