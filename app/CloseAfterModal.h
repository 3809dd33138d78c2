// A close of the main window that arrives while a modal call runs on the UI thread (a file dialog, a message
// box, a modal window of the program, over the main window or over another of its windows) waits until the
// last such call has returned, then is carried out. Destroyed under the call, the window would take the
// dialog with it, and the code that opened the dialog would go on, once the dialog returned, with a window
// and pages that are gone. The window's enabled state does not tell: a system dialog cancelled from outside
// enables its owner while its own message box still runs.
#pragma once

#include <windows.h>

namespace closeaftermodal {

// True while a modal call runs on this thread.
bool CallRuns();
// True when a close of the window must wait: a modal call runs. The close is then asked again once the last
// call has returned (posted: it is carried out once the code that ran the call has returned, or waits for the
// next call that code makes).
bool Hold(HWND window);

}  // namespace closeaftermodal
