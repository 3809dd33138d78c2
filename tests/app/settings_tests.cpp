// The registry values shared with the program's sibling tools and the language switch: what the main window
// reads and writes under HKCU\SOFTWARE\Ivra, and what a switch does to the texts and the language list.
#include "UiTestEnvironment.h"

#include "app/MainWnd.h"
#include "link/PrivateMessages.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace DuiLib;

namespace {

constexpr const wchar_t* kKey = L"SOFTWARE\\Ivra";

// The result is ignored here and in DeleteSetting, so a registry call that fails shows up only in
// the expectations that follow it.
void SetDword(const wchar_t* name, DWORD value)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof(value));
}

// False covers both an absent value and one of another type, because RRF_RT_REG_DWORD accepts
// nothing but a DWORD. The value may be used only after true.
bool GetDword(const wchar_t* name, DWORD& value)
{
    DWORD size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
}

void DeleteSetting(const wchar_t* name)
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name);
}

unsigned __stdcall WaitForStop(void* argument)
{
    WaitForSingleObject(static_cast<ThreadParam*>(argument)->stopEvent, INFINITE);
    return 0;
}

// The real settings handlers; only the discovery thread is idle, so no device interferes.
class SettingsMainWnd : public CMainWnd {
public:
    using CMainWnd::ApplyLanguage;
    using CMainWnd::ReadDeviceIndexSetting;
    using CMainWnd::ReadLanguageSetting;
    using CMainWnd::SetLanguageOptionText;
    using CMainWnd::ShowLanguageList;
    using CMainWnd::ShowMessageBar;
    CPaintManagerUI& Manager() { return m_pm; }

protected:
    ThreadProc DeviceScanProc() override { return WaitForStop; }
};

// All tests share one window and one registry key. A test that changes the language therefore ends
// with id 2052 stored and index 0 shown, which
// StartUpAppliesTheStoredLanguageAndPublishesTheWindowHandle also expects.
class Settings : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PrepareUi();
        PlaceShippedLanguageConfig();
        // Stored before the window is created, because the start-up test checks that creation
        // picks this value up: id 2052 must give index 0.
        SetDword(L"LANGUAGE", 2052);
        window = new SettingsMainWnd();
        if (window->Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr) == nullptr ||
            !PumpUntil([] { return window->GetThreadSlot(0).stopEvent != nullptr; }, 10000)) {
            // A null window is the failure signal. SetUp asserts on it, and a fatal failure there
            // skips the test body, so no test dereferences it.
            delete window;
            window = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        if (window != nullptr && IsWindow(window->GetHWND()))
            DestroyWindow(window->GetHWND());
        // Takes any WM_QUIT left after the window's destruction out of the thread's queue, so that
        // a later message loop in this process does not end on it.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        delete window;
        window = nullptr;
    }
    void SetUp() override { ASSERT_NE(window, nullptr) << "windowinit never came"; }

    CControlUI* Find(LPCTSTR name) { return window->Manager().FindControl(name); }

    static SettingsMainWnd* window;
};
SettingsMainWnd* Settings::window = nullptr;

TEST_F(Settings, StartUpAppliesTheStoredLanguageAndPublishesTheWindowHandle)
{
    EXPECT_EQ(window->GetLanguageIndex(), 0);
    DWORD handle = 0;
    ASSERT_TRUE(GetDword(L"IvraWnd", handle));
    // A window handle has only 32 significant bits, even in a 64-bit process, so a DWORD value
    // holds it without loss.
    EXPECT_EQ(handle, HandleToULong(window->GetHWND()));
    // One list item per language, the stored one chosen and shown on the opener; the list is in the order of
    // the language tables, Chinese first and English second.
    ASSERT_NE(Find(_T("language_option_item_0")), nullptr);
    ASSERT_NE(Find(_T("language_option_item_1")), nullptr);
    EXPECT_EQ(Find(_T("language_option_item_2")), nullptr);
    EXPECT_STREQ(Find(_T("language_option"))->GetText().GetData(), L"简体中文");
    EXPECT_STREQ(Find(_T("language_option_item_1"))->GetText().GetData(), L"English");
}

TEST_F(Settings, StoredLanguageIdSelectsTheLanguageOfTheList)
{
    // Id 4242 belongs to no language and must give the same index as an absent value, 1. In the
    // absent row the id serves only the failure message.
    struct Case {
        bool present;
        DWORD id;
        int index;
    } cases[] = {{true, 1033, 1}, {true, 2052, 0}, {true, 4242, 1}, {false, 0, 1}};  // 1: English
    for (const Case& c : cases) {
        if (c.present)
            SetDword(L"LANGUAGE", c.id);
        else
            DeleteSetting(L"LANGUAGE");
        EXPECT_EQ(window->ReadLanguageSetting(), c.index) << "LANGUAGE " << c.id << (c.present ? "" : " (absent)");
    }
    // The last case leaves the value deleted. It is put back to match the index 0 that the shared
    // window still shows.
    SetDword(L"LANGUAGE", 2052);
}

TEST_F(Settings, SwitchStoresTheLanguageIdAndReloadsTexts)
{
    // A label of the main layout whose text is a key of the language files.
    CControlUI* bar = Find(_T("MessageText"));
    ASSERT_NE(bar, nullptr);
    window->ShowMessageBar(_T("message_text_31"), true);
    // Kept as the reference: it must differ from the text after the switch to index 1 and come
    // back unchanged after the switch to index 0.
    const CDuiString chinese = bar->GetText();

    window->ApplyLanguage(1);
    DWORD id = 0;
    ASSERT_TRUE(GetDword(L"LANGUAGE", id));
    EXPECT_EQ(id, 1033u) << "the element's Language_ID is stored, not its position";
    EXPECT_EQ(window->GetLanguageIndex(), 1);
    EXPECT_STRNE(bar->GetText().GetData(), chinese.GetData()) << "texts are reloaded in the new language";

    // The language in use again: nothing happens, nothing is written.
    DeleteSetting(L"LANGUAGE");
    window->ApplyLanguage(1);
    EXPECT_FALSE(GetDword(L"LANGUAGE", id));

    window->ApplyLanguage(0);
    EXPECT_STREQ(bar->GetText().GetData(), chinese.GetData());
    window->ShowMessageBar(_T("message_text_31"), false);
    EXPECT_FALSE(Find(_T("msg_bos_layout"))->IsVisible());
    EXPECT_STREQ(bar->GetText().GetData(), chinese.GetData()) << "hiding the bar keeps its text";
}

TEST_F(Settings, AnotherProgramSwitchesTheLanguageThroughTheRegistry)
{
    // The title bar's list marks the language shown, so that the user can pick the other one there again.
    auto selected = [this](LPCTSTR item) {
        auto* option = static_cast<COptionUI*>(Find(item)->GetInterface(_T("Option")));
        return option != nullptr && option->IsSelected();
    };
    SetDword(L"LANGUAGE", 1033);
    // The timer message is sent by hand, so the test need not wait for the interval. SendMessageW
    // returns after the handler has run, and the results can be checked at once.
    SendMessageW(window->GetHWND(), WM_TIMER, TIMER_POLL_SETTINGS, 0);
    EXPECT_EQ(window->GetLanguageIndex(), 1);
    EXPECT_STREQ(Find(_T("language_option"))->GetText().GetData(), L"English");
    EXPECT_TRUE(selected(_T("language_option_item_1")));
    EXPECT_FALSE(selected(_T("language_option_item_0")));
    SetDword(L"LANGUAGE", 2052);
    SendMessageW(window->GetHWND(), WM_TIMER, TIMER_POLL_SETTINGS, 0);
    EXPECT_EQ(window->GetLanguageIndex(), 0);
    EXPECT_TRUE(selected(_T("language_option_item_0")));
    EXPECT_FALSE(selected(_T("language_option_item_1")));
}

TEST_F(Settings, LanguageListOpensAtItsSizeAndClosesWhenAChoiceIsShown)
{
    CControlUI* list = Find(_T("language_option_list_layout"));
    auto* opener = static_cast<COptionUI*>(Find(_T("language_option"))->GetInterface(_T("Option")));
    window->ShowLanguageList(true, RECT{});
    EXPECT_TRUE(list->IsVisible());
    EXPECT_EQ(list->GetFixedWidth(), 136);
    EXPECT_EQ(list->GetFixedHeight(), 109);
    EXPECT_TRUE(opener->IsSelected());
    // Showing a choice is what closes the list: its width falls from 136 to 0 and the opener loses
    // its selection, with no call to ShowLanguageList(false).
    window->SetLanguageOptionText(_T("English"));
    EXPECT_FALSE(list->IsVisible());
    EXPECT_EQ(list->GetFixedWidth(), 0);
    EXPECT_FALSE(opener->IsSelected());
}

TEST_F(Settings, SelectedDeviceRoundTripsAndIsUnsetWithoutAValue)
{
    // An earlier run may have left an index behind, and -1 is expected only when there is none.
    DeleteSetting(L"IvraDeviceIndex");
    EXPECT_EQ(window->ReadDeviceIndexSetting(), -1);
    window->WriteDeviceIndexSetting(7);
    DWORD stored = 0;
    // Read straight from the registry as well, so that a wrong value name used by both the writer
    // and the reader of the window would still be noticed.
    ASSERT_TRUE(GetDword(L"IvraDeviceIndex", stored));
    EXPECT_EQ(stored, 7u);
    EXPECT_EQ(window->ReadDeviceIndexSetting(), 7);
}

}  // namespace
