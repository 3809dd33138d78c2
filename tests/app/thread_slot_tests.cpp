// Worker slots: stop by event, and a join that keeps serving a worker blocked in SendMessage to the joiner.
#include "app/ThreadSlot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

HWND g_uiWindow = nullptr;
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
    ResetEvent(param->stopEvent);
    while (WaitForSingleObject(param->stopEvent, 1) == WAIT_TIMEOUT)
        SendMessageW(g_uiWindow, WM_USER + 1, 0, 0);
    // One more send after the stop was seen: the joiner must still answer it.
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

void CountSlow(void* context) { ++*static_cast<int*>(context); }

TEST(ThreadSlot, JoinServesAWorkerBlockedInSendMessage)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = UiProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KestroSlotUi";
    RegisterClassW(&wc);
    g_uiWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                 nullptr);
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
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 5000, nullptr, nullptr), threadslots::JoinResult::Ended);
    threadslots::Release(slot);
    EXPECT_EQ(slot.thread, nullptr);
    EXPECT_EQ(slot.param, nullptr);
    DestroyWindow(g_uiWindow);
}

TEST(ThreadSlot, SlowThreadIsWaitedForNotTerminated)
{
    ThreadSlot slot;
    ASSERT_TRUE(threadslots::Prepare(slot, nullptr));
    ASSERT_TRUE(threadslots::Start(slot, SlowWorker));
    SetEvent(slot.stopEvent);
    int slowCalls = 0;
    EXPECT_EQ(threadslots::JoinPumping(slot.thread, 50, CountSlow, &slowCalls), threadslots::JoinResult::Ended);
    EXPECT_GE(slowCalls, 1);
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(slot.thread, &code);
    EXPECT_EQ(code, 0u) << "the thread ran to its own end";
    threadslots::Release(slot);
}

}  // namespace
