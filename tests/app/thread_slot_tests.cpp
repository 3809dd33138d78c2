// Worker slots: stop by event, a join that keeps serving a worker blocked in SendMessage to the joiner, and a
// bounded join that never frees what a live worker still uses.
#include "app/ThreadSlot.h"
#include "tests/link/MessageOnlyWindow.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

HWND g_uiWindow = nullptr;
HANDLE g_release = nullptr;
std::atomic<int> g_handled{0};

LRESULT CALLBACK UiProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) {
        ++g_handled;
        return 42;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Sends to the UI thread until its stop event is set, like the discovery thread handing over slots.
unsigned __stdcall SendingWorker(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    while (WaitForSingleObject(param->stopEvent, 1) == WAIT_TIMEOUT)
        SendMessageW(g_uiWindow, WM_USER + 1, 0, 0);
    // One more send after the stop was seen: the joiner must still answer it.
    SendMessageW(g_uiWindow, WM_USER + 1, 0, 0);
    return 0;
}

// Keeps sending whatever its stop says, until the test lets it go.
unsigned __stdcall EndlessSender(void*)
{
    while (WaitForSingleObject(g_release, 0) == WAIT_TIMEOUT)
        SendMessageW(g_uiWindow, WM_USER + 1, 0, 0);
    return 0;
}

unsigned __stdcall SlowWorker(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    WaitForSingleObject(param->stopEvent, INFINITE);
    Sleep(250);
    return 0;
}

// Ignores its stop until the test lets it go, then still reads its parameter.
std::atomic<int> g_stopSeenAfterRelease{-1};

unsigned __stdcall StubbornWorker(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    WaitForSingleObject(g_release, INFINITE);
    g_stopSeenAfterRelease = WaitForSingleObject(param->stopEvent, 0) == WAIT_OBJECT_0 ? 1 : 0;
    return 0;
}

HWND CreateUiWindow() { return CreateProcedureWindow(L"KestroSlotUi", UiProc); }

TEST(ThreadSlot, JoinServesAWorkerBlockedInSendMessage)
{
    g_uiWindow = CreateUiWindow();
    ASSERT_NE(g_uiWindow, nullptr);

    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    EXPECT_EQ(slot.param->stopEvent, slot.stopEvent);
    ASSERT_TRUE(threadslots::Start(slot, SendingWorker));
    while (g_handled.load() < 3) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(1);
    }
    SetEvent(slot.stopEvent);
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000), threadslots::JoinResult::Ended);
    EXPECT_TRUE(threadslots::Release(slot));
    EXPECT_EQ(slot.thread, nullptr);
    EXPECT_EQ(slot.param, nullptr);
    DestroyWindow(g_uiWindow);
}

TEST(ThreadSlot, BoundedJoinEndsEvenWhileAWorkerKeepsSending)
{
    g_uiWindow = CreateUiWindow();
    ASSERT_NE(g_uiWindow, nullptr);
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    ASSERT_TRUE(threadslots::Start(slot, EndlessSender));
    SetEvent(slot.stopEvent);
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 200), threadslots::JoinResult::StillRunning);
    EXPECT_LT(GetTickCount64() - started, 2000u);
    SetEvent(g_release);
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000), threadslots::JoinResult::Ended);
    EXPECT_TRUE(threadslots::Release(slot));
    CloseHandle(g_release);
    DestroyWindow(g_uiWindow);
}

TEST(ThreadSlot, SlowThreadIsWaitedForNotTerminated)
{
    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    ASSERT_TRUE(threadslots::Start(slot, SlowWorker));
    SetEvent(slot.stopEvent);
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000), threadslots::JoinResult::Ended);
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(slot.thread, &code);
    EXPECT_EQ(code, 0u) << "the thread ran to its own end";
    EXPECT_TRUE(threadslots::Release(slot));
}

TEST(ThreadSlot, StopBeforeTheThreadFirstRunsIsKept)
{
    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    SetEvent(slot.stopEvent);  // the stop comes before the thread exists
    ASSERT_TRUE(threadslots::Start(slot, SlowWorker));
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000), threadslots::JoinResult::Ended);
    EXPECT_TRUE(threadslots::Release(slot));
}

TEST(ThreadSlot, BoundedJoinKeepsTheParameterOfAThreadThatStillRuns)
{
    g_release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    ASSERT_TRUE(threadslots::Start(slot, StubbornWorker));
    SetEvent(slot.stopEvent);
    const ULONGLONG started = GetTickCount64();
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 200), threadslots::JoinResult::StillRunning);
    EXPECT_LT(GetTickCount64() - started, 2000u) << "the join gives up at its bound";
    EXPECT_FALSE(threadslots::HasEnded(slot));
    EXPECT_FALSE(threadslots::Release(slot)) << "a live thread's slot is left alone";
    ASSERT_NE(slot.param, nullptr);
    ASSERT_NE(slot.stopEvent, nullptr);

    SetEvent(g_release);  // the thread now reads its parameter and stop event: both still valid
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000), threadslots::JoinResult::Ended);
    EXPECT_EQ(g_stopSeenAfterRelease.load(), 1);
    EXPECT_TRUE(threadslots::Release(slot));
    EXPECT_EQ(slot.param, nullptr);
    CloseHandle(g_release);
}

}  // namespace
