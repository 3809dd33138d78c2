// Recording from synthesized input: keys sent with SendInput pass the program's low-level keyboard hook,
// which hands each event through the hook gate to a window that passes it on to the macro editor as the
// main window does. Also the hook's own rules: the gate, negative hook codes, the lock keys.
#include "MacroPanelWindow.h"

#include "app/DeviceHook.h"
#include "app/HookDelivery.h"
#include "app/RegisteredMessages.h"
#include "tests/link/MessageOnlyWindow.h"

#include <string>
#include <vector>

namespace {

using namespace macrotest;

CMacroControlUI* g_panel = nullptr;
int g_acceptedMessages = 0;
int g_refusedMessages = 0;
UINT g_lastHookMessage = 0;

// The messages the hooks send: the keyboard hook's of every mode and HookDLL's mouse-side ones.
bool IsHookMessage(UINT message)
{
    for (UINT hookMessage : {WM_HOOK_KEY_SINGLEKEY_MSG, WM_HOOK_KEY_HITKEY_MSG, WM_HOOK_KEY_KBMACRO_MSG,
                             WM_HOOK_KEY_KBMACROPREVIOUS_MSG, WM_HOOK_KEY_KBMACROLATER_MSG,
                             WM_HOOK_KEY_KBMACROSINGLE_MSG, WM_HOOK_MOU_SINGLEKEY_MSG, WM_HOOK_MOU_HITKEY_MSG,
                             WM_HOOK_MOU_KBMACRO_MSG, WM_HOOK_KEY_MSMACRO_MSG, WM_HOOK_KEY_MSMACROPREVIOUS_MSG,
                             WM_HOOK_KEY_MSMACROLATER_MSG, WM_HOOK_KEY_MSMACROSINGLE_MSG})
        if (message == hookMessage) return true;
    return false;
}

// The main window's routing of the recording messages, in short.
LRESULT CALLBACK TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsHookMessage(message)) return DefWindowProcW(hwnd, message, wParam, lParam);
    if (!HookDelivery::Accept(lParam)) {
        ++g_refusedMessages;
        return 0;
    }
    ++g_acceptedMessages;
    g_lastHookMessage = message;
    using Recorder = void (CMacroControlUI::*)(WPARAM, LPARAM);
    const struct {
        UINT message;
        Recorder recorder;
    } routes[] = {
        {WM_HOOK_KEY_KBMACRO_MSG, &CMacroControlUI::OnRecordKeyAppend},
        {WM_HOOK_KEY_KBMACROPREVIOUS_MSG, &CMacroControlUI::OnRecordKeyInsertBefore},
        {WM_HOOK_KEY_KBMACROLATER_MSG, &CMacroControlUI::OnRecordKeyInsertAfter},
        {WM_HOOK_KEY_KBMACROSINGLE_MSG, &CMacroControlUI::OnRecordKeyReplace},
        {WM_HOOK_KEY_MSMACRO_MSG, &CMacroControlUI::OnRecordMouseAppend},
        {WM_HOOK_KEY_MSMACROPREVIOUS_MSG, &CMacroControlUI::OnRecordMouseInsertBefore},
        {WM_HOOK_KEY_MSMACROLATER_MSG, &CMacroControlUI::OnRecordMouseInsertAfter},
        {WM_HOOK_KEY_MSMACROSINGLE_MSG, &CMacroControlUI::OnRecordMouseReplace},
    };
    for (const auto& route : routes)
        if (message == route.message && g_panel != nullptr) (g_panel->*route.recorder)(wParam, lParam);
    return 0;
}

HWND CreateTarget() { return CreateProcedureWindow(L"KestroHookTarget", TargetProc); }

void SendKey(WORD virtualKey, WORD scanCode, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.wScan = scanCode;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// A mouse button pressed or released where the pointer is, as a user's mouse would.
void SendMouseButton(DWORD flags, DWORD data = 0)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof(input));
}

class MacroRecordingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMacroRecorderMemories();
        ASSERT_NE(nullptr, host.panel);
        g_panel = host.panel;
        g_acceptedMessages = g_refusedMessages = 0;
        g_lastHookMessage = 0;
        target = CreateTarget();
        ASSERT_NE(nullptr, target);
        ASSERT_FALSE(host.panel->AddMacro().IsEmpty());
        host.panel->SelectMacro(0);
        host.panel->ShowSelectedMacro();
    }
    void TearDown() override
    {
        hook.Unhook();
        g_panel = nullptr;
        DestroyWindow(target);
    }

    // Types the keys (virtual key, scan code) as a user would, pausing between events, while a recording in
    // the hook mode and delay mode runs; false when the events did not all arrive.
    bool Record(int hookMode, int delayMode, const std::vector<std::pair<WORD, WORD>>& keys, DWORD pauseMs = 0)
    {
        host.panel->StartRecording(delayMode);
        if (!hook.SetHook(hookMode, target, true, true)) return false;
        const int expected = g_acceptedMessages + 2 * static_cast<int>(keys.size());
        for (const auto& key : keys) {
            SendKey(key.first, key.second, false);
            uitest::Pump(pauseMs);
            SendKey(key.first, key.second, true);
        }
        const bool arrived = uitest::PumpUntil([&] { return g_acceptedMessages >= expected; }, 3000);
        hook.Unhook();
        host.panel->StopRecording();
        return arrived;
    }

    // Presses and releases the buttons (down flag, up flag, X button number) while a recording in the hook
    // mode runs with HookDLL's mouse hook alone; false when the events did not all arrive.
    bool RecordMouse(int hookMode, const std::vector<std::pair<DWORD, DWORD>>& buttons, DWORD xButton = 0)
    {
        host.panel->StartRecording(CMacroControlUI::kDelayNone);
        if (!hook.SetHook(hookMode, target, false, true)) return false;
        const int expected = g_acceptedMessages + 2 * static_cast<int>(buttons.size());
        for (const auto& button : buttons) {
            SendMouseButton(button.first, xButton);
            SendMouseButton(button.second, xButton);
        }
        const bool arrived = uitest::PumpUntil([&] { return g_acceptedMessages >= expected; }, 3000);
        hook.Unhook();
        host.panel->StopRecording();
        return arrived;
    }

    std::vector<std::string> Rows() { return ActionRows(*host.panel); }
    std::wstring ShownDelay(int row) { return ShownActionDelay(*host.panel, row); }

    Host host;
    HWND target = nullptr;
    CDeviceHook hook;
};

const std::vector<std::pair<WORD, WORD>> kAB = {{'A', 0x1E}, {'B', 0x30}};

TEST_F(MacroRecordingTest, TypedKeysAreAppendedInEveryDelayMode)
{
    ASSERT_TRUE(Record(HookMode::kMacroAppend, CMacroControlUI::kDelayNone, kAB))
        << "SendInput did not reach the low-level keyboard hook";
    EXPECT_EQ((std::vector<std::string>{"down 4", "up 4", "down 5", "up 5"}), Rows());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(L"0ms", ShownDelay(i));

    host.panel->ClearActions();
    ASSERT_TRUE(Record(HookMode::kMacroAppend, CMacroControlUI::kDelayFixed, kAB));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(L"50ms", ShownDelay(i));

    host.panel->ClearActions();
    ASSERT_TRUE(Record(HookMode::kMacroAppend, CMacroControlUI::kDelayMeasured, {{'A', 0x1E}}, 150));
    ASSERT_EQ(2, host.panel->GetActionCount());
    EXPECT_GE(_wtoi(ShownDelay(0).c_str()), 100);  // the key was held about 150 ms
}

TEST_F(MacroRecordingTest, TypedKeysGoBeforeAfterOrInPlaceOfTheSelectedAction)
{
    ASSERT_TRUE(Record(HookMode::kMacroAppend, CMacroControlUI::kDelayNone, {{'C', 0x2E}}));
    host.panel->SelectAction(0);
    ASSERT_TRUE(Record(HookMode::kMacroInsertAfter, CMacroControlUI::kDelayNone, {{'A', 0x1E}}));
    EXPECT_EQ((std::vector<std::string>{"down 6", "up 4", "down 4", "up 6"}), Rows());

    ASSERT_TRUE(Record(HookMode::kMacroInsertBefore, CMacroControlUI::kDelayFixed, {{'B', 0x30}}));
    EXPECT_EQ((std::vector<std::string>{"down 5", "up 5", "down 6", "up 4", "down 4", "up 6"}), Rows());

    host.panel->SelectAction(5);
    ASSERT_TRUE(Record(HookMode::kMacroReplace, CMacroControlUI::kDelayNone, {{'D', 0x20}}));
    EXPECT_EQ("up 7", Rows()[5]);
}

TEST_F(MacroRecordingTest, MouseButtonsPassHookDllsMouseHookInEveryRecordingMode)
{
    const std::pair<DWORD, DWORD> right = {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP};
    const std::pair<DWORD, DWORD> middle = {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP};
    const std::pair<DWORD, DWORD> xButton = {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP};
    ASSERT_TRUE(RecordMouse(HookMode::kMacroAppend, {right, middle}))
        << "SendInput did not reach HookDLL's low-level mouse hook";
    EXPECT_EQ((std::vector<std::string>{"down 2", "up 2", "down 4", "up 4"}), Rows());

    host.panel->SelectAction(2);
    ASSERT_TRUE(RecordMouse(HookMode::kMacroInsertBefore, {xButton}, XBUTTON1));
    EXPECT_EQ((std::vector<std::string>{"down 2", "up 2", "down 8", "up 8", "down 4", "up 4"}), Rows());

    host.panel->SelectAction(5);
    ASSERT_TRUE(RecordMouse(HookMode::kMacroInsertAfter, {xButton}, XBUTTON2));
    // Each event goes right after the selected action, so the later one stands first.
    EXPECT_EQ((std::vector<std::string>{"down 2", "up 2", "down 8", "up 8", "down 4", "up 4", "up 16", "down 16"}),
              Rows());

    host.panel->SelectAction(0);
    ASSERT_TRUE(RecordMouse(HookMode::kMacroReplace, {middle}));
    EXPECT_EQ("down 4", Rows()[0]);  // the button changes, the press stays
    EXPECT_EQ(8, host.panel->GetActionCount());
}

TEST_F(MacroRecordingTest, OnlyTheHooksOwnDeliveryIsActedOn)
{
    KBDLLHOOKSTRUCT forged = {};
    forged.scanCode = 0x1E;
    host.panel->StartRecording(CMacroControlUI::kDelayNone);
    SendMessageW(target, WM_HOOK_KEY_KBMACRO_MSG, WM_KEYDOWN, reinterpret_cast<LPARAM>(&forged));
    PostMessageW(target, WM_HOOK_KEY_KBMACRO_MSG, WM_KEYDOWN, 0x1234);
    uitest::Pump(50);
    EXPECT_EQ(2, g_refusedMessages);
    EXPECT_EQ(0, host.panel->GetActionCount());
}

TEST_F(MacroRecordingTest, TheHookPassesNegativeCodesAndLockKeysOnAndSwallowsTheRest)
{
    ASSERT_TRUE(hook.SetHook(HookMode::kMacroAppend, target, true, false));
    KBDLLHOOKSTRUCT key = {};
    key.vkCode = 'A';
    key.scanCode = 0x1E;
    // Not an action: handed on at once, nothing delivered.
    CDeviceHook::KeyboardHookProc(-1, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(0, g_acceptedMessages);
    EXPECT_EQ(1, CDeviceHook::KeyboardHookProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(1, g_acceptedMessages);
    KBDLLHOOKSTRUCT caps = {};
    caps.vkCode = VK_CAPITAL;
    caps.scanCode = 0x3A;
    EXPECT_NE(1, CDeviceHook::KeyboardHookProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&caps)));
    EXPECT_EQ(2, g_acceptedMessages);  // the target still hears of it

    // A mode without a message sends nothing, and still keeps the keys from other programs.
    ASSERT_TRUE(hook.SetHook(64, target, true, false));
    EXPECT_EQ(1, CDeviceHook::KeyboardHookProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key)));
    EXPECT_EQ(2, g_acceptedMessages);
    EXPECT_EQ(TRUE, hook.Unhook());
    EXPECT_EQ(FALSE, hook.Unhook());
}

TEST_F(MacroRecordingTest, EachHookModeSendsItsOwnMessageAndEveryLockKeyStaysWithTheSystem)
{
    const struct {
        int mode;
        UINT message;  // 0: the mode sends nothing
    } modes[] = {
        {1, WM_HOOK_KEY_SINGLEKEY_MSG}, {2, WM_HOOK_KEY_HITKEY_MSG}, {4, WM_HOOK_KEY_KBMACRO_MSG},
        {8, WM_HOOK_KEY_KBMACROPREVIOUS_MSG}, {16, WM_HOOK_KEY_KBMACROLATER_MSG}, {32, WM_HOOK_KEY_KBMACROSINGLE_MSG},
        {256, WM_HOOK_MOU_SINGLEKEY_MSG}, {512, WM_HOOK_MOU_HITKEY_MSG}, {1024, WM_HOOK_MOU_KBMACRO_MSG},
        {0, 0}, {3, 0}, {64, 0}, {2048, 0},
    };
    KBDLLHOOKSTRUCT key = {};
    key.vkCode = 'A';
    key.scanCode = 0x1E;
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        ASSERT_TRUE(hook.SetHook(mode.mode, target, true, false));
        g_lastHookMessage = 0;
        for (WPARAM event : {WM_KEYDOWN, WM_KEYUP}) {
            EXPECT_EQ(1, CDeviceHook::KeyboardHookProc(HC_ACTION, event, reinterpret_cast<LPARAM>(&key)));
            EXPECT_EQ(mode.message, g_lastHookMessage);
            g_lastHookMessage = 0;
        }
        for (DWORD lock : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL}) {
            KBDLLHOOKSTRUCT lockKey = {};
            lockKey.vkCode = lock;
            EXPECT_NE(1, CDeviceHook::KeyboardHookProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&lockKey)));
            EXPECT_EQ(mode.message, g_lastHookMessage);  // the window still hears of it
            g_lastHookMessage = 0;
        }
    }
}

}  // namespace
