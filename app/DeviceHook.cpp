/*
 * Captures keys for the whole desktop and hands them to one target window as a message chosen by
 * the current mode. SetHook clears what runs, installs the requested hooks and then records mode
 * and target, which KeyboardHookProc reads at each event. The keyboard procedure and the callback
 * given to HookDLL both go through HookDelivery::Deliver, so the record is marked while the window
 * handles it.
 */
#include "app/DeviceHook.h"

#include "app/HookDelivery.h"
#include "app/RegisteredMessages.h"
#include "hookdll/HookDll.h"

namespace {

// Touched only on the UI thread, which installs the hooks and runs their procedures.
HHOOK g_keyboardHook = nullptr;
int g_dllInstalled = 0;
int g_mode = 0;
HWND g_target = nullptr;

bool IsLockKey(DWORD virtualKey) { return virtualKey == VK_NUMLOCK || virtualKey == VK_CAPITAL || virtualKey == VK_SCROLL; }

LRESULT DeliverThroughGate(HWND target, UINT message, WPARAM wParam, const void* record)
{
    return HookDelivery::Deliver(target, message, wParam, record);
}

}  // namespace

// The hook state belongs to the process, so destroying one CDeviceHook also removes hooks set
// through another.
CDeviceHook::~CDeviceHook() { Unhook(); }

UINT CDeviceHook::MessageOfMode(int mode)
{
    // Whole values are compared, not bits: 1 | 2 = 3 matches no case and gives 0.
    switch (mode) {
    case HookMode::kSingleKey: return WM_HOOK_KEY_SINGLEKEY_MSG;
    case HookMode::kKeyHit: return WM_HOOK_KEY_HITKEY_MSG;
    case HookMode::kMacroAppend: return WM_HOOK_KEY_KBMACRO_MSG;
    case HookMode::kMacroInsertBefore: return WM_HOOK_KEY_KBMACROPREVIOUS_MSG;
    case HookMode::kMacroInsertAfter: return WM_HOOK_KEY_KBMACROLATER_MSG;
    case HookMode::kMacroReplace: return WM_HOOK_KEY_KBMACROSINGLE_MSG;
    case HookMode::kMouseSingleKey: return WM_HOOK_MOU_SINGLEKEY_MSG;
    case HookMode::kMouseKeyHit: return WM_HOOK_MOU_HITKEY_MSG;
    case HookMode::kMouseMacroAppend: return WM_HOOK_MOU_KBMACRO_MSG;
    default: return 0;
    }
}

bool CDeviceHook::SetHook(int mode, HWND target, bool useLowLevel, bool useDll)
{
    // Old hooks go first, so none is left running when the new keyboard hook fails. With both
    // flags false the call only removes hooks and stores mode and target.
    if (g_keyboardHook != nullptr) {
        UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
    if (g_dllInstalled != 0) {
        UnInstallHook(target);
        g_dllInstalled = 0;
    }
    if (useLowLevel) {
        // Thread id 0 covers the whole desktop. Windows calls the procedure on this installing
        // thread, which must keep pumping messages.
        g_keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, GetModuleHandleW(nullptr), 0);
        if (g_keyboardHook == nullptr) return false;
    }
    if (useDll) {
        // HookDLL reaches the window only through the program's gate.
        SetHookDelivery(DeliverThroughGate);
        InstallHook(target, mode);
        g_dllInstalled = 1;
    }
    g_mode = mode;
    g_target = target;
    return true;
}

BOOL CDeviceHook::Unhook()
{
    BOOL removed = 0;
    if (g_keyboardHook != nullptr) {
        removed = UnhookWindowsHookEx(g_keyboardHook);
        g_keyboardHook = nullptr;
    }
    UnInstallHook(g_target);
    g_dllInstalled = 0;
    return removed;
}

bool CDeviceHook::IsKeyboardHookInstalled() { return g_keyboardHook != nullptr; }

int CDeviceHook::Mode() { return g_mode; }

LRESULT CALLBACK CDeviceHook::KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // Codes below zero belong to the next hook, untouched.
    if (nCode < 0) return CallNextHookEx(g_keyboardHook, nCode, wParam, lParam);
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (nCode == HC_ACTION) {
        // Delivery is synchronous, as the record is only valid during this call. A mode without a
        // message delivers nothing, yet the key is still held back below.
        const UINT message = MessageOfMode(g_mode);
        if (message != 0 && g_target != nullptr) HookDelivery::Deliver(g_target, message, wParam, event);
    }
    // The lock keys keep working; no other key reaches any program while the hook runs.
    if (event != nullptr && IsLockKey(event->vkCode)) return CallNextHookEx(g_keyboardHook, nCode, wParam, lParam);
    return 1;
}
