// The settings window: its language list and the language it hands to the main window, the update date
// file, and the status broadcast that closes it.
#include "panels/SetWnd.h"

#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "panels/UpdateWnd.h"
#include "tests/ui/UiTestSupport.h"

#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

using skin_window_test::PrepareUi;
using skin_window_test::TestData;

// Stands in for the main window: records the language messages it is sent.
struct LanguageRecorder {
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == UIMSG_LANGUAGE_CHANGED) Seen().push_back(static_cast<int>(wParam));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    LanguageRecorder()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.lpszClassName = L"SetWndTestOwner";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"SetWndTestOwner", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        Seen().clear();
    }
    ~LanguageRecorder() { DestroyWindow(window); }
    static std::vector<int>& Seen()
    {
        static std::vector<int> seen;
        return seen;
    }
    HWND window = nullptr;
};

std::string Today()
{
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    char text[32] = {};
    std::snprintf(text, sizeof(text), "%d-%d-%d", now.wYear, now.wMonth, now.wDay);
    return text;
}

class SetWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareUi();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_dateFile = std::wstring(temp) + L"kestro_updatetime_" + std::to_wstring(GetCurrentProcessId()) + L".config";
        DeleteFileW(m_dateFile.c_str());
    }
    void TearDown() override
    {
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        DeleteFileW(m_dateFile.c_str());
    }
    void Open(int languageIndex)
    {
        m_window = std::make_unique<CSetWnd>();
        m_window->SetDataFiles(TestData() + L"..\\DefaultData\\Language.config", m_dateFile);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 630, 500));
        m_window->SetMainWindow(m_owner.window, languageIndex);
        uitest::Pump(50);
    }
    CComboUI* Combo() { return dynamic_cast<CComboUI*>(m_window->GetManager()->FindControl(L"Language_combox_info")); }

    LanguageRecorder m_owner;
    std::wstring m_dateFile;
    std::unique_ptr<CSetWnd> m_window;
};

TEST_F(SetWindowTest, ListsTheLanguagesAndHandsThePickToTheMainWindow)
{
    Open(1);
    CComboUI* combo = Combo();
    ASSERT_NE(nullptr, combo);
    ASSERT_EQ(2, combo->GetCount());
    EXPECT_EQ(L"English", std::wstring(combo->GetItemAt(0)->GetText().GetData()));
    EXPECT_EQ(1, combo->GetCurSel());
    EXPECT_TRUE(LanguageRecorder::Seen().empty()) << "filling the list chose a language";

    combo->SelectItem(0);
    uitest::Pump(20);
    EXPECT_EQ(std::vector<int>{0}, LanguageRecorder::Seen());
    EXPECT_EQ(0, m_window->GetLanguageIndex());
}

TEST_F(SetWindowTest, FirstOpeningStoresTodayAndLaterOnesKeepTheDate)
{
    Open(0);
    EXPECT_EQ(Today(), ReadJsonFile(m_dateFile.c_str())["updatelasttime"]["value"].asString());
    DestroyWindow(m_window->GetHWND());

    Json::Value stored(Json::objectValue);
    stored["updatelasttime"]["value"] = "2026-1-5";
    WriteJsonFile(m_dateFile.c_str(), stored);
    Open(0);
    EXPECT_EQ(L"2026-1-5", m_window->GetLastUpdateDate());
    EXPECT_EQ("2026-1-5", ReadJsonFile(m_dateFile.c_str())["updatelasttime"]["value"].asString());
}

TEST_F(SetWindowTest, UpdaterStatusClosesTheWindowOnlyWithItsOwnCodes)
{
    Open(0);
    for (WPARAM stranger : {WPARAM(0), WPARAM(6), WPARAM(1000)}) {
        PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), stranger, 0);
        uitest::Pump(30);
        EXPECT_TRUE(IsWindow(m_window->GetHWND())) << stranger;
    }
    PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), UPDATE_STATUS_PROGRESS, 10);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !IsWindow(m_window->GetHWND()); }));
}

}  // namespace
