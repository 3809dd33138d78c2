/*
 * Runs one low-level mouse hook and keeps its state in globals. SetHookDelivery has to come before
 * InstallHook, which looks up the message for the mode and starts the hook; MouseHookProc then
 * hands button events to the delivery procedure until Remove clears the state. Windows calls the
 * hook through the installing thread's message loop, so that thread has to keep pumping messages.
 */
#include "HookDll.h"

namespace {

// The hook runs on the thread that installed it (the program's UI thread); the state is only touched there.
HookDeliveryProc g_deliver = nullptr;
HHOOK g_hook = nullptr;
HWND g_target = nullptr;
UINT g_message = 0;
HINSTANCE g_module = nullptr;

struct ModeMessage {
    int mode;
    const wchar_t* name;
};
const ModeMessage kModeMessages[] = {
    {4, L"WM_HOOK_KEY_MSMACRO_MSG"},
    {8, L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG"},
    {16, L"WM_HOOK_KEY_MSMACROLATER_MSG"},
    {32, L"WM_HOOK_KEY_MSMACROSINGLE_MSG"},
};

bool IsButtonMessage(WPARAM message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_RBUTTONDOWN: case WM_RBUTTONUP:
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_XBUTTONDOWN: case WM_XBUTTONUP:
        return true;
    default:
        return false;
    }
}

LRESULT CALLBACK MouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_deliver != nullptr && g_message != 0 && IsButtonMessage(wParam)) {
        const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        // The low-level event names no window, so one is looked up from the point. The record
        // lives on this stack and is valid only during the delivery call.
        MOUSEHOOKSTRUCTEX record = {};
        record.pt = event->pt;
        record.hwnd = WindowFromPoint(event->pt);
        record.dwExtraInfo = event->dwExtraInfo;
        record.mouseData = event->mouseData;
        g_deliver(g_target, g_message, wParam, &record);
    }
    // The mouse keeps working while a macro is recorded.
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

int Remove()
{
    if (g_hook == nullptr) return 0;
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_message = 0;
    g_target = nullptr;
    return 1;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) g_module = instance;
    return TRUE;
}

int SetHookDelivery(HookDeliveryProc deliver)
{
    if (deliver == nullptr) Remove();
    // Replacing one procedure with another leaves a running hook in place; the next button event
    // goes to the new one.
    g_deliver = deliver;
    return 1;
}

int InstallHook(HWND target, int mode)
{
    // An earlier hook goes first, so a failed call leaves none running. Mode 5, for example,
    // matches no entry, message stays 0 and the result is 0.
    Remove();
    if (g_deliver == nullptr) return 0;
    UINT message = 0;
    for (const ModeMessage& entry : kModeMessages)
        if (entry.mode == mode) message = RegisterWindowMessageW(entry.name);
    if (message == 0) return 0;
    g_hook = SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, g_module, 0);
    if (g_hook == nullptr) return 0;
    g_target = target;
    g_message = message;
    return 1;
}

int UnInstallHook(HWND) { return Remove(); }
