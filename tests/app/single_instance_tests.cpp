// Single instance across two processes: the second claimant asks the first to come to the front and ends.
// Private names keep the test apart from a Kestro that other tests may run at the same time.
#include "app/SingleInstance.h"

#include "PeerProcess.h"
#include "tests/link/MessageOnlyWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Received {
    UINT message = 0;
    bool seen = false;
    WPARAM wParam = 99;
    LPARAM lParam = 99;
};

Received g_received;

LRESULT CALLBACK ListenerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_received.message != 0 && message == g_received.message) {
        g_received.seen = true;
        g_received.wParam = wParam;
        g_received.lParam = lParam;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A top-level window (broadcasts skip message-only windows) standing in for the running instance.
HWND CreateListener()
{
    return CreateProcedureWindow(L"KestroSingleInstanceListener", ListenerProc, nullptr, WS_OVERLAPPED, 10,
                                 L"listener");
}

void PumpUntil(bool& flag, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!flag && GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

TEST(SingleInstance, SecondProcessBroadcastsActivationAndEnds)
{
    const std::wstring name = L"Ivra-test-" + std::to_wstring(GetCurrentProcessId());
    g_received = Received{};
    g_received.message = RegisterWindowMessageW(name.c_str());
    HWND listener = CreateListener();
    ASSERT_NE(listener, nullptr);

    const InstanceClaim first = ClaimSingleInstance(name.c_str(), g_received.message);
    ASSERT_TRUE(first.first);
    ASSERT_NE(first.mutex, nullptr);

    EXPECT_EQ(RunPeer(L"claim " + name + L" " + name), 0u) << "the second process must find the first";
    PumpUntil(g_received.seen, 5000);
    EXPECT_TRUE(g_received.seen);
    EXPECT_EQ(g_received.wParam, 0u);
    EXPECT_EQ(g_received.lParam, 1);

    // Once the first instance has ended, the next start is a first instance again.
    CloseHandle(first.mutex);
    EXPECT_EQ(RunPeer(L"claim " + name + L" " + name), 1u);
    DestroyWindow(listener);
}

}  // namespace
