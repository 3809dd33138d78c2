// A close of a window that arrives while a modal loop over it runs (a file dialog, a message box, a
// secondary window) waits until that loop has ended, then is carried out. Destroyed under the loop, the
// window would take the dialog with it, and the code that opened the dialog would go on, once the dialog
// returned, with a window and pages that are gone.
//
// While a modal loop runs over a window, the window is disabled: every kind of modal loop (the system's
// dialogs and message boxes, the UI library's modal windows) does that to its owner and gives back only
// what it changed, so the window stays disabled until the outermost loop over it has ended; nothing else
// in the program disables it. So the window's enabled state tells, whatever opened the loops.
#pragma once

#include <windows.h>

class CloseAfterModal {
public:
    // True while a modal loop runs over the window.
    static bool LoopRunsOver(HWND window) { return window != nullptr && !::IsWindowEnabled(window); }
    // True when a close of the window must wait: a modal loop runs over it. The close is then held.
    bool Hold(HWND window);
    // The window was enabled again, so the outermost modal loop over it has ended: a held close is asked
    // again, and is carried out once the code that ran the loop has returned (or waits for the next loop
    // that code runs).
    void OnEnabled(HWND window);

private:
    bool m_held = false;
};
