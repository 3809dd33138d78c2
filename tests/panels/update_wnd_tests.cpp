// The update window: the tip by link, the updater copy chosen by model and link, and the window's answer to
// each status code of the updater.
#include "panels/UpdateWnd.h"

#include "tests/ui/UiTestSupport.h"

#include "tests/panels/SkinWindowTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    for (LPARAM percent : {0, 37, 100}) {
        Status(UPDATE_STATUS_PROGRESS, percent);
        EXPECT_EQ(percent, Progress());
    }
    Status(UPDATE_STATUS_PROGRESS, 40);
    for (LPARAM ignored : {101, -1, 100000}) {
        Status(UPDATE_STATUS_PROGRESS, ignored);
        EXPECT_EQ(40, Progress()) << ignored;
    }
    // No device found, the updater's end and codes it never sends leave the window where it is.
    for (WPARAM code : {WPARAM(UPDATE_STATUS_NO_DEVICE), WPARAM(UPDATE_STATUS_ENDED), WPARAM(0), WPARAM(6)}) {
        Status(code, 0);
        EXPECT_EQ(0, Page()) << code;
    }
    Status(UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(2, Page());
    EXPECT_EQ(English(_T("message_text_36")), FinishText());
    EXPECT_EQ(English(_T("message_text_37")), std::wstring(Control(L"update_result_text")->GetText().GetData()))
        << "the result in words above the button";
    Click(L"update_finish_btn");
    EXPECT_FALSE(IsWindow(m_window->GetHWND()));
}

TEST_F(UpdateWindowTest, FailedStepIsShownAsAFailure)
{
    Open(13, 0);
    Status(UPDATE_STATUS_STEP_FAILED, 0);
    EXPECT_EQ(2, Page());
    EXPECT_EQ(English(_T("update_failed_text")), FinishText());
    EXPECT_NE(English(_T("message_text_37")), FinishText());
    EXPECT_EQ(English(_T("update_failed_text")), std::wstring(Control(L"update_result_text")->GetText().GetData()));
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
