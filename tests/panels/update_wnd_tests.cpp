// The update window: the tip by link, the updater copy chosen by model and link, and the window's answer to
// each status code of the updater.
#include "panels/UpdateWnd.h"

#include "tests/ui/UiTestSupport.h"

#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace DuiLib;

namespace {

using skin_window_test::PrepareUi;
using skin_window_test::TestData;

std::wstring English(LPCTSTR key) { return CResourceManager::GetInstance()->GetText(key); }

TEST(UpdaterProgram, CopyByModelAndLink)
{
    struct Row {
        int model;
        bool cable;
        const wchar_t* name;
    } const rows[] = {
        {7, true, L"T4416-T4406-3395.exe"},
        {8, false, L"T4416-T4406-3395-DONGLE.exe"},
        {13, false, L"T4416-T4406-3950-DONGLE.exe"},
        {14, true, L"T4416-T4406-3950.exe"},
        {4, true, L""},
        {12, false, L""},
        {-1, true, L""},
    };
    for (const Row& row : rows) EXPECT_EQ(UpdaterProgramName(row.model, row.cable), row.name) << row.model;
}

class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override { PrepareUi(); }
    void TearDown() override
    {
        if (m_window != nullptr && IsWindow(m_window->GetHWND())) DestroyWindow(m_window->GetHWND());
        m_window.reset();
        if (m_updaterRun != nullptr) CloseHandle(m_updaterRun);
        if (!m_updaterFolder.empty()) {
            DeleteFileW((m_updaterFolder + L"T4416-T4406-3395.exe").c_str());
            RemoveDirectoryW(m_updaterFolder.c_str());
        }
    }

    // The user presses the update button and the model's updater copy starts: a stand-in whose run lasts
    // until EndUpdater. The path it was started from is kept.
    void StartUpdater()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_updaterFolder = std::wstring(temp) + L"kestro-updater-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        CreateDirectoryW(m_updaterFolder.c_str(), nullptr);
        HANDLE file = CreateFileW((m_updaterFolder + L"T4416-T4406-3395.exe").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
        m_updaterRun = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_window->SetUpdaterFolder(m_updaterFolder);
        m_window->SetUpdaterStarter([this](const std::wstring& path) {
            m_startedPath = path;
            HANDLE copy = nullptr;
            DuplicateHandle(GetCurrentProcess(), m_updaterRun, GetCurrentProcess(), &copy, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            return copy;
        });
        Click(L"update_btn");
        ASSERT_EQ(1, Page());
    }
    // The updater copy's run is over; the window notices within its watch.
    void EndUpdater()
    {
        SetEvent(m_updaterRun);
        uitest::Pump(600);
    }

    void Open(int model, int cable)
    {
        m_window = std::make_unique<CUpdateWnd>();
        ASSERT_NE(nullptr, m_window->Create(nullptr, L"  ", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 40, 40, 800, 572));
        m_window->SetModelIndex(model);
        m_window->SetWiredConnection(cable);
        uitest::Pump(50);
    }
    template <typename T = CControlUI>
    T* Control(const wchar_t* name)
    {
        auto* control = dynamic_cast<T*>(m_window->GetManager()->FindControl(name));
        EXPECT_NE(nullptr, control) << std::string(name, name + wcslen(name));
        return control;
    }
    int Page() { return Control<CTabLayoutUI>(L"update_switch")->GetCurSel(); }
    int Progress() { return Control<CSliderUI>(L"upgrade_progress")->GetValue(); }
    std::wstring FinishText() { return Control(L"update_finish_btn")->GetText().GetData(); }
    void Status(WPARAM code, LPARAM value)
    {
        PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), code, value);
        uitest::Pump(30);
    }
    void Click(const wchar_t* name)
    {
        Control<CTabLayoutUI>(L"update_switch");  // laid out
        uitest::Click(m_window->GetHWND(), uitest::Centre(Control(name)));
        uitest::Pump(100);
    }

    std::unique_ptr<CUpdateWnd> m_window;
    std::wstring m_updaterFolder;
    std::wstring m_startedPath;
    HANDLE m_updaterRun = nullptr;
};

TEST_F(UpdateWindowTest, TipNamesTheLinkToBeUpdated)
{
    Open(7, 1);
    EXPECT_EQ(English(_T("message_text_25")), Control(L"update_tip")->GetText().GetData());
    EXPECT_EQ(0, Page());
    m_window->SetWiredConnection(0);
    EXPECT_EQ(English(_T("message_text_34")), Control(L"update_tip")->GetText().GetData());
}

TEST_F(UpdateWindowTest, FollowsProgressToSuccess)
{
    Open(7, 1);
    StartUpdater();
    EXPECT_EQ(m_updaterFolder + L"T4416-T4406-3395.exe", m_startedPath);
    for (LPARAM percent : {0, 37, 100}) {
        Status(UPDATE_STATUS_PROGRESS, percent);
        EXPECT_EQ(percent, Progress());
    }
    Status(UPDATE_STATUS_PROGRESS, 40);
    for (LPARAM ignored : {101, -1, 100000}) {
        Status(UPDATE_STATUS_PROGRESS, ignored);
        EXPECT_EQ(40, Progress()) << ignored;
    }
    // The updater's end and codes it never sends leave the window where it is.
    for (WPARAM code : {WPARAM(UPDATE_STATUS_ENDED), WPARAM(0), WPARAM(6)}) {
        Status(code, 0);
        EXPECT_EQ(1, Page()) << code;
    }
    Status(UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(2, Page());
    EXPECT_EQ(English(_T("message_text_36")), FinishText());
    EXPECT_EQ(English(_T("message_text_37")), std::wstring(Control(L"update_result_text")->GetText().GetData()))
        << "the result in words above the button";
    Click(L"update_finish_btn");
    EXPECT_FALSE(IsWindow(m_window->GetHWND()));
}

TEST_F(UpdateWindowTest, FailedStepAndNoDeviceAreShownAsFailures)
{
    const struct {
        WPARAM code;
        LPCTSTR text;
    } cases[] = {{UPDATE_STATUS_STEP_FAILED, _T("update_failed_text")},
                 {UPDATE_STATUS_NO_DEVICE, _T("update_no_device_text")}};
    for (const auto& c : cases) {
        Open(7, 1);
        StartUpdater();
        Status(c.code, 0);
        EXPECT_EQ(2, Page()) << c.code;
        EXPECT_EQ(English(c.text), FinishText()) << c.code;
        EXPECT_NE(English(_T("message_text_37")), FinishText());
        EXPECT_EQ(English(c.text), std::wstring(Control(L"update_result_text")->GetText().GetData())) << c.code;
        DestroyWindow(m_window->GetHWND());
        CloseHandle(m_updaterRun);
        m_updaterRun = nullptr;
    }
    EXPECT_NE(English(_T("update_no_device_text")), English(_T("update_failed_text")));
}

// Any program can broadcast the updater's message: the window follows it only while the copy it started runs.
TEST_F(UpdateWindowTest, StatusCountsOnlyWhileTheUpdaterItStartedRuns)
{
    Open(7, 1);
    for (WPARAM code : {WPARAM(UPDATE_STATUS_FINISHED), WPARAM(UPDATE_STATUS_NO_DEVICE),
                        WPARAM(UPDATE_STATUS_STEP_FAILED)}) {
        Status(code, 0);
        EXPECT_EQ(0, Page()) << "before the update button: " << code;
    }
    Status(UPDATE_STATUS_PROGRESS, 30);
    EXPECT_EQ(0, Progress());

    StartUpdater();
    Status(UPDATE_STATUS_PROGRESS, 30);
    EXPECT_EQ(30, Progress());
    // The copy ends without a result: it updated nothing, and what comes afterwards is not its own.
    EndUpdater();
    EXPECT_EQ(2, Page());
    EXPECT_EQ(English(_T("update_failed_text")), FinishText());
    Status(UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(English(_T("update_failed_text")), FinishText());
}

// The copy's last messages come just before its process ends: they still count.
TEST_F(UpdateWindowTest, ResultSentJustBeforeTheUpdaterEndsIsKept)
{
    Open(7, 1);
    StartUpdater();
    PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), UPDATE_STATUS_FINISHED, 0);
    PostMessageW(m_window->GetHWND(), UpdateStatusMessage(), UPDATE_STATUS_ENDED, 0);
    SetEvent(m_updaterRun);
    uitest::Pump(600);
    EXPECT_EQ(2, Page());
    EXPECT_EQ(English(_T("message_text_36")), FinishText());
}

// The window that asked for the update learns each step of the run as the window shows it.
TEST_F(UpdateWindowTest, OpenerLearnsEachStepOfTheRun)
{
    using Step = std::pair<UpdateRunState, int>;
    const struct {
        const char* what;
        WPARAM code;  // 0: the updater ends without a result
        UpdateRunState result;
    } cases[] = {
        {"finished", UPDATE_STATUS_FINISHED, UpdateRunState::Finished},
        {"step failed", UPDATE_STATUS_STEP_FAILED, UpdateRunState::Failed},
        {"no device", UPDATE_STATUS_NO_DEVICE, UpdateRunState::Failed},
        {"ended without a result", 0, UpdateRunState::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(7, 1);
        std::vector<Step> steps;
        m_window->SetRunObserver([&](UpdateRunState state, int percent) { steps.push_back({state, percent}); });
        EXPECT_EQ(UpdateRunState::NotStarted, m_window->GetRunState());
        StartUpdater();
        Status(UPDATE_STATUS_PROGRESS, 40);
        Status(UPDATE_STATUS_PROGRESS, 101);
        if (c.code != 0)
            Status(c.code, 0);
        else
            EndUpdater();
        EXPECT_EQ((std::vector<Step>{{UpdateRunState::Running, 0}, {UpdateRunState::Running, 40}, {c.result, 0}}),
                  steps);
        EXPECT_EQ(c.result, m_window->GetRunState());
        EXPECT_EQ(nullptr, m_window->TakeRunningUpdater()) << "a run with its result is over";
        DestroyWindow(m_window->GetHWND());
        CloseHandle(m_updaterRun);
        m_updaterRun = nullptr;
    }
}

// Closed while its updater runs, the window hands the updater over to its opener and follows it no more.
TEST_F(UpdateWindowTest, UpdaterStillRunningIsHandedOverAndNoLongerFollowed)
{
    Open(7, 1);
    EXPECT_EQ(nullptr, m_window->TakeRunningUpdater()) << "nothing runs before the update button";
    StartUpdater();
    HANDLE updater = m_window->TakeRunningUpdater();
    ASSERT_NE(nullptr, updater);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(updater, 0)) << "the handle is the running copy's";
    Status(UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(1, Page());
    EXPECT_EQ(UpdateRunState::Running, m_window->GetRunState());
    CloseHandle(updater);
}

// An updater that cannot be started reports nothing: the window says at once that the update did not run.
TEST_F(UpdateWindowTest, UpdaterThatCannotStartIsAFailure)
{
    for (int model : {7, 4}) {
        Open(model, 1);
        m_window->SetUpdaterFolder(TestData() + L"no-such-folder\\");
        Click(L"update_btn");
        EXPECT_EQ(2, Page()) << model;
        EXPECT_EQ(English(_T("update_failed_text")), FinishText()) << model;
        DestroyWindow(m_window->GetHWND());
    }
}

}  // namespace
