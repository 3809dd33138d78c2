// The thread's filter of posted pointer messages, the sender test, and the log line of an exception that
// reached a window procedure.
#include "Internal.h"

namespace DuiLib {

using namespace detail;

namespace {

// Runs as the thread takes a message from its queue. A hook of this kind cannot remove the
// message, so it is turned into WM_NULL in place and its parameters cleared.
LRESULT CALLBACK DropPostedPointerMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && lParam != 0) {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (IsSendOnlyPointerMessage(msg->message)) {
            Log(_T("posted message 0x%04X with a pointer parameter dropped"), msg->message);
            msg->message = WM_NULL;
            msg->wParam = 0;
            msg->lParam = 0;
        }
    }
    return ::CallNextHookEx(NULL, code, wParam, lParam);
}

// The hook lives as long as its thread.
struct ThreadHook {
    HHOOK hook = NULL;
    // Runs at thread exit, as the hook is held in a thread_local.
    ~ThreadHook()
    {
        if (hook != NULL) ::UnhookWindowsHookEx(hook);
    }
};

} // namespace

// Messages whose parameters can hold a pointer, valid while the sender waits. A posted one arrives
// after that wait, or never had one.
bool IsSendOnlyPointerMessage(UINT uMsg)
{
    switch (uMsg) {
    case WM_CREATE:
    case WM_NCCREATE:
    case WM_NCCALCSIZE:
    case WM_GETMINMAXINFO:
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED:
    case WM_STYLECHANGING:
    case WM_STYLECHANGED:
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_COPYDATA:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_HELP:
    case WM_GETDLGCODE:
    case WM_SIZING:
    case WM_MOVING:
    case WM_NOTIFY:
    case WM_DPICHANGED:
        return true;
    default:
        return false;
    }
}

// Needs a call on each thread to be covered; further calls there do nothing. After a failure the
// hook stays NULL, so the next call tries again.
void GuardThreadAgainstPostedPointerMessages()
{
    static thread_local ThreadHook guard;
    if (guard.hook != NULL) return;
    guard.hook = ::SetWindowsHookExW(WH_GETMESSAGE, DropPostedPointerMessage, NULL, ::GetCurrentThreadId());
    if (guard.hook == NULL) Log(_T("posted-message filter could not be set (error %lu)"), ::GetLastError());
}

bool IsMessageFromOwnThread()
{
    // No flag is set for a message sent within the thread, nor for a posted one, whichever thread
    // posted it.
    return (::InSendMessageEx(NULL) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) == 0;
}

void LogEscapedException(HWND hWnd, UINT uMsg, const char* what)
{
    // Zeroed, so the name logs as empty if it cannot be read.
    wchar_t className[64] = {};
    ::GetClassNameW(hWnd, className, 64);
    Log(_T("exception stopped at the window procedure of \"%s\", message 0x%04X: %s"), className, uMsg,
        Utf8ToWide(what != NULL ? what : "").c_str());
}

} // namespace DuiLib
