// CDeviceHook: the desktop-wide hooks of a key capture or a macro recording. A low-level keyboard hook turns
// every key event into the hook message of the current mode, sent to the target window through the
// program's hook gate, and keeps the key from every other program (the lock keys excepted); HookDLL adds
// the mouse side. The state is one per process, because a hook procedure has no object.
#pragma once

#include <windows.h>

// Hook modes: which hook message the hooks send.
namespace HookMode {
constexpr int kSingleKey = 1;
constexpr int kKeyHit = 2;
constexpr int kMacroAppend = 4;
constexpr int kMacroInsertBefore = 8;
constexpr int kMacroInsertAfter = 16;
constexpr int kMacroReplace = 32;
constexpr int kMouseSingleKey = 256;
constexpr int kMouseKeyHit = 512;
constexpr int kMouseMacroAppend = 1024;
}  // namespace HookMode

class CDeviceHook {
public:
    CDeviceHook() = default;
    ~CDeviceHook();
    CDeviceHook(const CDeviceHook&) = delete;
    CDeviceHook& operator=(const CDeviceHook&) = delete;

    // Replaces the running hooks by the low-level keyboard hook and/or HookDLL's mouse hook for mode and
    // target. False when the keyboard hook cannot be installed; the previous mode and target then stay.
    bool SetHook(int mode, HWND target, bool useLowLevel, bool useDll);
    // Removes both hooks; the result of removing the keyboard hook, 0 when none was installed.
    BOOL Unhook();

    static bool IsKeyboardHookInstalled();
    static int Mode();

    // The WH_KEYBOARD_LL procedure.
    static LRESULT CALLBACK KeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    // The hook message of a mode, 0 for a mode without one.
    static UINT MessageOfMode(int mode);
};
