// Window messages whose parameters point into the sender's memory are only meaningful when the system or
// this thread sent them. Another program can post the same numbers with any value, or send them from its
// own process, where the pointer means nothing here.
#pragma once

#include "duilib/Core/UIDefine.h"

#include <exception>

namespace DuiLib {

// True for the system messages with pointer parameters that are only ever sent, never posted.
bool IsSendOnlyPointerMessage(UINT uMsg);

// Once per thread: posted copies of those messages become WM_NULL when any message loop of the thread
// takes them from its queue. Every UI window is created with it in place.
void GuardThreadAgainstPostedPointerMessages();

// True while the message being handled was not sent by another thread or process. With the thread guarded,
// a pointer-carrying message for which this holds was sent by this thread, so its pointer is real.
bool IsMessageFromOwnThread();

// Writes the log line for an exception stopped at a window procedure.
void LogEscapedException(HWND hWnd, UINT uMsg, const char* what);

// The window procedures' last line of defence: handles the message through handler and turns any exception
// that escapes it into a log line and DefWindowProc's answer, so nothing unwinds through the system's frames.
template <typename Handler>
LRESULT HandleWithoutThrowing(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, Handler&& handler)
{
    try {
        return handler();
    } catch (const std::exception& error) {
        LogEscapedException(hWnd, uMsg, error.what());
    } catch (...) {
        LogEscapedException(hWnd, uMsg, "unknown exception");
    }
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

} // namespace DuiLib
