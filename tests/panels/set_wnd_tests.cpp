// The settings window: its language list and the language it hands to the main window, the update date
// file, and the status broadcast that closes it.
#include "panels/SetWnd.h"

#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "panels/UpdateInfoListItemUI.h"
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
    void Open(int languageIndex, const std::vector<FirmwareInfoEntry>& updateItems = {},
              const std::vector<int>& updateStates = {})
    {
        m_window = std::make_unique<CSetWnd>();
        m_window->SetDataFiles(TestData() + L"..\\DefaultData\\Language.config", m_dateFile);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 630, 500));
        m_window->SetMainWindow(m_owner.window, languageIndex);
        m_window->SetUpdateItems(updateItems, updateStates);
        uitest::Pump(50);
    }
    CListUI* UpdateList() { return dynamic_cast<CListUI*>(m_window->GetManager()->FindControl(L"device_update_list_info")); }
    CUpdateInfoListItemUI* Row(int index)
    {
        return UpdateList() != nullptr ? dynamic_cast<CUpdateInfoListItemUI*>(UpdateList()->GetItemAt(index)) : nullptr;
    }
    static std::wstring TextOf(CUpdateInfoListItemUI* row, const wchar_t* name)
    {
        CControlUI* control = row->FindSubControl(name);
        return control != nullptr ? control->GetText().GetData() : L"<missing>";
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
    EXPECT_EQ(L"简体中文", std::wstring(combo->GetItemAt(0)->GetText().GetData()));
    EXPECT_EQ(L"English", std::wstring(combo->GetItemAt(1)->GetText().GetData()));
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

TEST_F(SetWindowTest, UpdaterStatusBroadcastsLeaveTheWindowOpen)
{
    // The window starts no updater, and any program can broadcast a status: none of them closes it.
    Open(0);
    for (WPARAM code : {WPARAM(0), WPARAM(UPDATE_STATUS_FINISHED), WPARAM(UPDATE_STATUS_NO_DEVICE),
                        WPARAM(UPDATE_STATUS_STEP_FAILED), WPARAM(UPDATE_STATUS_PROGRESS), WPARAM(UPDATE_STATUS_ENDED),
                        WPARAM(6)}) {
        PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), code, 10);
        uitest::Pump(30);
        EXPECT_TRUE(IsWindow(m_window->GetHWND())) << code;
    }
}

}  // namespace

namespace {

// A device row and the program's own row, as the main window hands them over.
std::vector<FirmwareInfoEntry> DeviceAndProgram()
{
    FirmwareInfoEntry mouse = FirmwareInfoTable[7];
    mouse.version = 0x0108;
    FirmwareInfoEntry program = FirmwareInfoTable[kApplicationFirmwareRow];
    program.version = 1210;
    return {mouse, program};
}

// The mouse's 1.08 is below its model's minimum: the main window hands its row over as needing an update,
// as the firmware check that prompts for it judges it.
TEST_F(SetWindowTest, UpdateListShowsEachDeviceWithItsVersionStateAndTheProgram)
{
    Open(0, DeviceAndProgram(), {CUpdateInfoListItemUI::kNeedsUpdate, CUpdateInfoListItemUI::kUpToDate});
    ASSERT_NE(nullptr, UpdateList());
    ASSERT_EQ(2, UpdateList()->GetCount());
    CUpdateInfoListItemUI* mouse = Row(0);
    CUpdateInfoListItemUI* program = Row(1);
    ASSERT_NE(nullptr, mouse);
    ASSERT_NE(nullptr, program);
    EXPECT_EQ(L"T4416", TextOf(mouse, L"check_name_select"));
    EXPECT_EQ(L"1.08", TextOf(mouse, L"OldRev"));
    EXPECT_EQ(L"Update available", TextOf(mouse, L"update_status_text"));
    EXPECT_EQ(CUpdateInfoListItemUI::kNeedsUpdate, mouse->GetState());
    EXPECT_TRUE(mouse->FindSubControl(L"check_name_select")->IsEnabled()) << "a row that needs an update can be chosen";
    EXPECT_EQ(L"Up to date", TextOf(program, L"update_status_text"));
    EXPECT_EQ(L"Ivra", TextOf(program, L"check_name_select"));
    EXPECT_EQ(L"W8830", TextOf(program, L"OldRev"));
    EXPECT_EQ(0, program->GetState());
    // The texts of a row stand on one line: each is centred where the device's name is.
    for (CUpdateInfoListItemUI* row : {mouse, program}) {
        const RECT name = row->FindSubControl(L"check_name_select")->GetPos();
        ASSERT_GT(name.bottom, name.top) << "the row is laid out";
        for (const wchar_t* text : {L"OldRev", L"updateRev", L"update_status_text", L"update_progress_value"}) {
            CControlUI* control = row->FindSubControl(text);
            ASSERT_NE(nullptr, control) << text;
            control->SetVisible(true);  // some show only in some states
            m_window->GetManager()->GetRoot()->SetPos(m_window->GetManager()->GetRoot()->GetPos(), false);
            const RECT pos = control->GetPos();
            EXPECT_NEAR(name.top + name.bottom, pos.top + pos.bottom, 2) << text << " is not centred with the name";
        }
    }
}

// What each update state shows in its row.
TEST_F(SetWindowTest, UpdateRowStatesShowTheirTextProgressDoneMarkAndCheckBox)
{
    Open(0, DeviceAndProgram());
    CUpdateInfoListItemUI* row = Row(0);
    ASSERT_NE(nullptr, row);
    auto visible = [&](const wchar_t* name) { return row->FindSubControl(name)->IsVisible(); };
    auto* check = dynamic_cast<COptionUI*>(row->FindSubControl(L"check_name_select"));
    ASSERT_NE(nullptr, check);
    struct Case {
        int state;
        const wchar_t* text;
        bool progress, done, checkEnabled;
        DWORD textColour;
    };
    const Case cases[] = {
        {1, L"Update available", false, false, true, 0xFF0099FF},  {4, L"Downloading", true, false, false, 0xFF0099FF},
        {5, L"Downloaded", false, true, false, 0xFF0099FF},        {6, L"Updating", true, false, false, 0xFF0099FF},
        {7, L"Updated", false, false, false, 0xFFFFFFFF},          {8, L"Update failed", false, false, true, 0xFF0099FF},
        {0, L"Up to date", false, false, false, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        row->SetProgress(40);
        row->SetState(c.state);
        EXPECT_EQ(c.state, row->GetState());
        EXPECT_EQ(c.text, TextOf(row, L"update_status_text"));
        EXPECT_EQ(c.progress, visible(L"update_status_ing"));
        EXPECT_EQ(c.progress, visible(L"update_progress_value"));
        EXPECT_EQ(L"0%", TextOf(row, L"update_progress_value"));
        EXPECT_EQ(c.done, visible(L"update_status_ok"));
        EXPECT_EQ(c.checkEnabled, check->IsEnabled());
        EXPECT_EQ(c.textColour, check->GetTextColor());
    }
    // Outside 0-8: kept, nothing shown changes.
    row->SetState(12);
    EXPECT_EQ(12, row->GetState());
    EXPECT_EQ(L"Up to date", TextOf(row, L"update_status_text"));
}

TEST_F(SetWindowTest, ConfirmingQueuesTheCheckedRowsThatNeedAnUpdateAndLocksTheOthers)
{
    Open(0, DeviceAndProgram());
    CUpdateInfoListItemUI* mouse = Row(0);
    CUpdateInfoListItemUI* program = Row(1);
    ASSERT_NE(nullptr, mouse);
    ASSERT_NE(nullptr, program);
    mouse->SetState(CUpdateInfoListItemUI::kNeedsUpdate);
    program->SetState(CUpdateInfoListItemUI::kNeedsUpdate);
    CControlUI* checkBox = mouse->FindSubControl(L"check_name_select");
    uitest::Click(m_window->GetHWND(), uitest::Centre(checkBox));
    uitest::Pump(40);
    EXPECT_TRUE(mouse->IsChecked());
    CControlUI* updateButton = m_window->GetManager()->FindControl(L"update_fw_and_qj");
    EXPECT_TRUE(updateButton->IsVisible() && updateButton->IsEnabled());
    uitest::Click(m_window->GetHWND(), uitest::Centre(updateButton));
    uitest::Pump(40);
    uitest::Click(m_window->GetHWND(), uitest::Centre(m_window->GetManager()->FindControl(L"update_OK_btn")));
    uitest::Pump(40);
    EXPECT_EQ(CUpdateInfoListItemUI::kWaitingForDownload, mouse->GetState());
    EXPECT_EQ(CUpdateInfoListItemUI::kNeedsUpdate, program->GetState());
    EXPECT_FALSE(program->FindSubControl(L"check_name_select")->IsEnabled());
    EXPECT_FALSE(updateButton->IsEnabled());
}

}  // namespace
