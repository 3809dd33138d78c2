// HookDLL: the mouse side of the desktop-wide hooks that record macros. While installed for a recording
// mode it turns every mouse button event into the matching registered hook message for the target window.
//
// It never sends a message itself: each event goes through the delivery procedure the program registered,
// the program's own gate, which marks the event record as the one being delivered. Without a registered
// delivery procedure nothing is installed.
#pragma once

#include <windows.h>

#ifdef KESTRO_BUILDING_HOOKDLL
#define HOOKDLL_API extern "C" __declspec(dllexport)
#else
#define HOOKDLL_API extern "C" __declspec(dllimport)
#endif

// Sends message to target with lParam = the address of record (a MOUSEHOOKSTRUCTEX), synchronously.
typedef LRESULT (*HookDeliveryProc)(HWND target, UINT message, WPARAM wParam, const void* record);

// The program's delivery procedure; null withdraws it (and removes an installed hook). Returns 1.
HOOKDLL_API int SetHookDelivery(HookDeliveryProc deliver);

// Starts the delivery of the mouse-side messages of the hook mode (4 append, 8 insert before, 16 insert
// after, 32 replace; other modes deliver nothing) to target. 1 when the hook runs, 0 otherwise.
HOOKDLL_API int InstallHook(HWND target, int mode);

// Stops the delivery. Returns 1 when a hook was removed, 0 when none was installed.
HOOKDLL_API int UnInstallHook(HWND target);
