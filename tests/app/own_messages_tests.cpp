// The gate for private messages and the hook-record check: only the program's own senders get through.
#include "app/HookDelivery.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "tests/link/MessageOnlyWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One private message as GateProc received it, with the verdict Admit gave while that message was
// being handled.
struct Seen {
    UINT message;
    WPARAM wParam;
    bool admitted;
};

std::vector<Seen> g_seen;

// Asks Admit once for each message from WM_USER up, because asking may use up a posted mark. The
// fixed result 7 lets a test see that Send hands back what the window procedure returned. Lower
// messages, such as those of window creation, stay out of g_seen.
LRESULT CALLBACK GateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_USER) {
        g_seen.push_back({message, wParam, OwnMessages::Admit(message, wParam, lParam)});
        return 7;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND CreateGateWindow() { return CreateProcedureWindow(L"KestroGateTest", GateProc); }

// Posted messages wait in this thread's queue until they are dispatched here; sent ones reach the
// procedure at once, as the window belongs to the same thread.
void DrainPosted()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

TEST(OwnMessages, OnlyMarkedMessagesAreAdmitted)
{
    HWND window = CreateGateWindow();
    ASSERT_NE(window, nullptr);
    // The list is shared by the tests, so entries left by an earlier one would shift the indexes
    // checked below.
    g_seen.clear();

    EXPECT_EQ(OwnMessages::Send(window, UIMSG_DEVICE_ARRIVED, 3, 0), 7);
    SendMessageW(window, UIMSG_DEVICE_ARRIVED, 3, 0);  // unmarked, as from another program
    ASSERT_TRUE(OwnMessages::Post(window, UIMSG_DEVICE_PRESENCE, 5, 1));
    PostMessageW(window, UIMSG_DEVICE_PRESENCE, 5, 0);  // unmarked: different lParam
    PostMessageW(window, UIMSG_KEY_CAPTURE, 1, 0);      // unmarked
    DrainPosted();

    // The two sends are recorded first, as entries 0 and 1; the three posts follow in posting
    // order, as entries 2 to 4.
    ASSERT_EQ(g_seen.size(), 5u);
    EXPECT_TRUE(g_seen[0].admitted);
    EXPECT_FALSE(g_seen[1].admitted);
    EXPECT_TRUE(g_seen[2].admitted);
    EXPECT_FALSE(g_seen[3].admitted);
    EXPECT_FALSE(g_seen[4].admitted);
    DestroyWindow(window);
}

TEST(OwnMessages, APostedMarkIsUsedOnce)
{
    HWND window = CreateGateWindow();
    g_seen.clear();
    ASSERT_TRUE(OwnMessages::Post(window, UIMSG_DEVICE_REMOVED, 2, 0));
    PostMessageW(window, UIMSG_DEVICE_REMOVED, 2, 0);  // a copy from outside right behind it
    DrainPosted();
    ASSERT_EQ(g_seen.size(), 2u);
    // The bools add up as integers: 1 means exactly one of the two identical messages got through,
    // whichever it was.
    EXPECT_EQ(g_seen[0].admitted + g_seen[1].admitted, 1);
    DestroyWindow(window);
}

TEST(OwnMessages, GatedMessagesAreTheFourNamedOnes)
{
    for (UINT m : {UIMSG_KEY_CAPTURE, UIMSG_DEVICE_ARRIVED, UIMSG_DEVICE_REMOVED, UIMSG_DEVICE_PRESENCE})
        EXPECT_TRUE(OwnMessages::IsGated(m));
    for (UINT m : {UIMSG_LANGUAGE_CHANGED, UIMSG_FIRMWARE_INFO_CHANGED, UIMSG_SHOW_MODIFY_TIP, UIMSG_OPEN_SETTINGS})
        EXPECT_FALSE(OwnMessages::IsGated(m));
}

// Hook records: accepted only while the hook delivers that very record.
bool g_accepted = false;
// Leaves g_accepted true only when the first Accept says yes and the second says no.
LRESULT CALLBACK HookTargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 500) {
        g_accepted = HookDelivery::Accept(lParam);
        // Asking twice within one delivery gets no second yes.
        if (g_accepted && HookDelivery::Accept(lParam))
            g_accepted = false;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(HookDelivery, AcceptsOnlyTheRecordBeingDelivered)
{
    HWND window = CreateProcedureWindow(L"KestroHookTarget", HookTargetProc);
    KBDLLHOOKSTRUCT record = {};

    // The result is read with no message loop in between, so the delivery has to reach the
    // procedure before Deliver returns.
    HookDelivery::Deliver(window, WM_USER + 500, WM_KEYDOWN, &record);
    EXPECT_TRUE(g_accepted);

    // The same record at the same address is refused once its delivery is over. The flag was true
    // before, so false shows that the procedure ran again.
    SendMessageW(window, WM_USER + 500, WM_KEYDOWN, reinterpret_cast<LPARAM>(&record));
    EXPECT_FALSE(g_accepted) << "a send outside a delivery";

    PostMessageW(window, WM_USER + 500, WM_KEYDOWN, 0x12345678);
    DrainPosted();
    EXPECT_FALSE(g_accepted) << "a posted pointer from elsewhere";
    DestroyWindow(window);
}

}  // namespace
