// The message box that tells the user a device did not take a write ("message_text_7").
#pragma once

#include <windows.h>

namespace e2e {

// The visible message box of the program, or null.
HWND VisibleMessageBox();

// The write-failure box once it shows its text (in any shipped language); null when it did not within the time.
HWND WaitForWriteFailureBox(DWORD timeoutMs);

}  // namespace e2e
