// The settings window: its language list and the language it hands to the main window, the update date
// file, the update list, and the updates run from it through the update window.
#include "panels/SetWnd.h"

#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "panels/UpdateInfoListItemUI.h"
#include "panels/UpdateWnd.h"
#include "tests/ui/UiTestSupport.h"

#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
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
              const std::vector<int>& updateStates = {}, const std::vector<FirmwareUpdateTarget>& targets = {})
    {
        m_window = std::make_unique<CSetWnd>();
        m_window->SetDataFiles(TestData() + L"..\\DefaultData\\Language.config", m_dateFile);
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"SetWnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 630, 500));
        m_window->SetMainWindow(m_owner.window, languageIndex);
        m_window->SetUpdateItems(updateItems, updateStates, targets);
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
    // Any program can broadcast a status: while the window follows no update, none of them changes it.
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

// Stands in for the main window's road to the update window: each launch is recorded with what the rows
// showed when it came, then plays the run the test scripted for it.
struct UpdateLaunches {
    struct Launch {
        HWND over;
        FirmwareUpdateTarget target;
        std::vector<int> rowStates;  // every row's state when the update window opened
    };
    using Run = std::function<UpdateRunState(const UpdateRunFollow&)>;

    FirmwareUpdateLauncher Launcher(std::function<std::vector<int>()> rowStates)
    {
        return [this, rowStates](HWND over, const FirmwareUpdateTarget& target, const UpdateRunFollow& follow) {
            launches.push_back({over, target, rowStates()});
            const size_t turn = launches.size() - 1;
            return turn < runs.size() ? runs[turn](follow) : UpdateRunState::NotStarted;
        };
    }

    std::vector<Run> runs;
    std::vector<Launch> launches;
};

// A run in the update window: the updater starts, shows its progress, and the window closes on the result.
UpdateLaunches::Run RunTo(UpdateRunState result, int progress = 37)
{
    return [result, progress](const UpdateRunFollow& follow) {
        follow.Step(UpdateRunState::Running, 0);
        follow.Step(UpdateRunState::Running, progress);
        follow.Step(result, 0);
        return result;
    };
}

class SetWindowUpdateTest : public SetWindowTest {
protected:
    // Two mice and a receiver's mouse below their minimums, and the program.
    void OpenWithOldDevices()
    {
        std::vector<FirmwareInfoEntry> items = DeviceAndProgram();
        FirmwareInfoEntry second = FirmwareInfoTable[13];
        second.version = 0x0101;
        FirmwareInfoEntry third = FirmwareInfoTable[8];
        third.version = 0x0103;
        third.secondNumber = -1;
        items.insert(items.begin() + 1, {second, third});
        const int needs = CUpdateInfoListItemUI::kNeedsUpdate;
        Open(0, items, {needs, needs, needs, CUpdateInfoListItemUI::kUpToDate},
             {{7, 1}, {13, 1}, {8, 0}, {kApplicationFirmwareRow, 1}});
        m_window->SetUpdateLauncher(m_launches.Launcher([this] { return States(); }));
    }
    std::vector<int> States()
    {
        std::vector<int> states;
        for (int i = 0; Row(i) != nullptr; ++i) states.push_back(Row(i)->GetState());
        return states;
    }
    CControlUI* Find(const wchar_t* name) { return m_window->GetManager()->FindControl(name); }
    void ClickOn(CControlUI* control)
    {
        uitest::Click(m_window->GetHWND(), uitest::Centre(control));
        uitest::Pump(40);
    }
    // The user ticks the rows, presses "Update now" and confirms; the updates run one after the other.
    void TickAndConfirm(std::initializer_list<int> rows)
    {
        for (int row : rows) ClickOn(Row(row)->FindSubControl(L"check_name_select"));
        CControlUI* updateButton = Find(L"update_fw_and_qj");
        ASSERT_TRUE(updateButton->IsVisible() && updateButton->IsEnabled());
        ClickOn(updateButton);
        ClickOn(Find(L"update_OK_btn"));
        uitest::Pump(100);
    }
    bool CheckEnabled(int row) { return Row(row)->FindSubControl(L"check_name_select")->IsEnabled(); }

    UpdateLaunches m_launches;
};

// "Update now" and OK update each ticked device in turn through the update window, for its model and link;
// the rows wait their turn, the unticked ones are locked meanwhile, and each row ends as its run ended.
TEST_F(SetWindowUpdateTest, TickedDevicesAreUpdatedOneAtATimeAndEachRowShowsItsRun)
{
    OpenWithOldDevices();
    std::vector<std::wstring> shownWhileRunning;
    m_launches.runs = {
        [&](const UpdateRunFollow& follow) {
            follow.Step(UpdateRunState::Running, 0);
            follow.Step(UpdateRunState::Running, 37);
            shownWhileRunning = {TextOf(Row(0), L"update_status_text"), TextOf(Row(0), L"update_progress_value")};
            follow.Step(UpdateRunState::Finished, 0);
            return UpdateRunState::Finished;
        },
        RunTo(UpdateRunState::Failed),
    };
    TickAndConfirm({0, 1});

    ASSERT_EQ(2u, m_launches.launches.size()) << "one update window per ticked device";
    const UpdateLaunches::Launch& first = m_launches.launches[0];
    const UpdateLaunches::Launch& second = m_launches.launches[1];
    EXPECT_EQ(m_window->GetHWND(), first.over) << "the update window sits over the settings window";
    EXPECT_EQ(7, first.target.modelIndex);
    EXPECT_EQ(1, first.target.cable);
    EXPECT_EQ(13, second.target.modelIndex);
    EXPECT_EQ((std::vector<int>{3, 3, 1, 0}), first.rowStates) << "both ticked rows wait when the first starts";
    EXPECT_EQ((std::vector<int>{7, 3, 1, 0}), second.rowStates) << "the second starts once the first has ended";
    EXPECT_EQ((std::vector<std::wstring>{L"Updating", L"37%"}), shownWhileRunning);

    EXPECT_EQ(L"Updated", TextOf(Row(0), L"update_status_text"));
    EXPECT_FALSE(Row(0)->IsChecked());
    EXPECT_FALSE(CheckEnabled(0));
    EXPECT_EQ(L"Update failed", TextOf(Row(1), L"update_status_text"));
    EXPECT_TRUE(CheckEnabled(1) && Row(1)->IsChecked()) << "a failed update can be tried again";
    EXPECT_EQ(CUpdateInfoListItemUI::kNeedsUpdate, Row(2)->GetState());
    EXPECT_TRUE(CheckEnabled(2)) << "the row left out is unlocked once the run is over";
    CControlUI* updateButton = Find(L"update_fw_and_qj");
    EXPECT_TRUE(updateButton->IsVisible() && updateButton->IsEnabled()) << "the failed row is still ticked";

    // Tried again, it updates.
    m_launches.runs.push_back(RunTo(UpdateRunState::Finished));
    ClickOn(updateButton);
    ClickOn(Find(L"update_OK_btn"));
    uitest::Pump(100);
    ASSERT_EQ(3u, m_launches.launches.size());
    EXPECT_EQ(13, m_launches.launches[2].target.modelIndex);
    EXPECT_EQ(CUpdateInfoListItemUI::kUpdated, Row(1)->GetState());
    EXPECT_FALSE(updateButton->IsVisible());
}

// The row's update window can close before or during the run: the row never says "Updating" for an update
// that does not run, and never waits for ever. A run whose window closed while the updater ran goes on in the
// main window, which tells the row its further steps; the window that goes meanwhile no longer listens.
TEST_F(SetWindowUpdateTest, RowFollowsARunThatDoesNotEndInTheUpdateWindow)
{
    struct Case {
        const char* what;
        UpdateRunState closedAt;  // the run's state when the update window closed
        std::vector<std::pair<UpdateRunState, int>> laterSteps;  // what the main window tells afterwards
        const wchar_t* shown;
    };
    const Case cases[] = {
        {"closed before the update started", UpdateRunState::NotStarted, {}, L"Update available"},
        {"closed while running, then finished", UpdateRunState::Running,
         {{UpdateRunState::Running, 60}, {UpdateRunState::Finished, 0}}, L"Updated"},
        {"closed while running, then failed", UpdateRunState::Running, {{UpdateRunState::Failed, 0}},
         L"Update failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_launches = UpdateLaunches();
        OpenWithOldDevices();
        UpdateRunFollow handedOn;
        m_launches.runs = {[&](const UpdateRunFollow& follow) {
            if (c.closedAt == UpdateRunState::Running) {
                follow.Step(UpdateRunState::Running, 20);
                handedOn = follow;
            }
            return c.closedAt;
        }};
        TickAndConfirm({0, 1});
        if (c.closedAt == UpdateRunState::Running) {
            EXPECT_EQ(L"Updating", TextOf(Row(0), L"update_status_text")) << "the updater still runs";
            EXPECT_EQ(1u, m_launches.launches.size()) << "the next device waits for the running update";
            EXPECT_EQ(CUpdateInfoListItemUI::kWaitingForDownload, Row(1)->GetState());
        }
        for (const auto& step : c.laterSteps) {
            EXPECT_TRUE(handedOn.Step(step.first, step.second)) << "the open window stopped listening";
            uitest::Pump(30);
            if (step.first == UpdateRunState::Running) {
                EXPECT_EQ(L"60%", TextOf(Row(0), L"update_progress_value"));
            }
        }
        EXPECT_EQ(c.shown, TextOf(Row(0), L"update_status_text"));
        EXPECT_EQ(2u, m_launches.launches.size()) << "the second device had its turn";
        DestroyWindow(m_window->GetHWND());
    }

    // The window goes while its run is followed on: the run's end is no longer its to hear.
    m_launches = UpdateLaunches();
    OpenWithOldDevices();
    UpdateRunFollow handedOn;
    m_launches.runs = {[&](const UpdateRunFollow& follow) {
        handedOn = follow;
        return UpdateRunState::Running;
    }};
    TickAndConfirm({0});
    DestroyWindow(m_window->GetHWND());
    m_window.reset();
    EXPECT_FALSE(handedOn.Step(UpdateRunState::Finished, 0));
}

// Without the main window's road to the update window, a confirmed update does not run and says so.
TEST_F(SetWindowUpdateTest, ConfirmedUpdateWithNoWayToRunItFails)
{
    OpenWithOldDevices();
    m_window->SetUpdateLauncher(nullptr);
    TickAndConfirm({0});
    EXPECT_EQ(L"Update failed", TextOf(Row(0), L"update_status_text"));
    EXPECT_TRUE(CheckEnabled(2));
}

}  // namespace
