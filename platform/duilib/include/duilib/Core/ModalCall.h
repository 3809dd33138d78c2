// A modal call the program makes: a modal window's loop of this library, a system file dialog or message box.
// Code that opens one stays on the stack until it returns, so what that code still uses must outlive it: a
// close waits while any modal call runs on the thread (AnyRuns), whatever window it runs over.
//
// The window a call runs over (its owner) stays disabled until the last call over it has ended, in whatever
// order the calls end: the first call that finds the owner enabled disables it, and the owner is enabled again
// only by the end of the last call, and only when one of them disabled it. A system dialog that enables its
// owner as it ends (while another call still runs over that owner) is undone at once: a window of this library
// that a call runs over is disabled again when it is enabled (CWindowWnd's window procedure).
#pragma once

#include <windows.h>

namespace DuiLib {

class CModalCall {
public:
    // Counts the call on this thread and holds the owner (null: none) disabled.
    explicit CModalCall(HWND owner);
    // Gives the owner back (unless given back already) and ends the count; the last call's end posts the
    // messages asked for meanwhile.
    ~CModalCall();
    CModalCall(const CModalCall&) = delete;
    CModalCall& operator=(const CModalCall&) = delete;

    // Ends this call's hold on its owner before the call itself ends (a modal window gives its owner back
    // as it closes, so that activation returns to the owner).
    void GiveOwnerBack();

    // True while a modal call runs on this thread.
    static bool AnyRuns();
    // Posts the message to the window once no modal call runs on this thread; asked twice before then, it is
    // posted once. Posted, not sent: the code that ran the last call is still on the stack.
    static void PostWhenNoneRuns(HWND window, UINT message);
    // The window was just enabled: when a modal call still runs over it, it is disabled again (and enabled by
    // the end of the last call over it). True when it was.
    static bool KeepDisabledUnderCalls(HWND window);

private:
    HWND m_owner = NULL;  // null once the call gave its owner back
};

}  // namespace DuiLib
