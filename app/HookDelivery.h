// Hook messages carry a pointer to an event record in lParam. The main window acts on one only while the
// program's own hook is handing over that very record, so a message from another program can never make it
// read memory at an address of the sender's choosing.
#pragma once

#include <windows.h>

namespace HookDelivery {

// Sends message to target (synchronously, from the hook's own thread) with lParam = record, marking the
// record as the one being delivered while the call runs.
LRESULT Deliver(HWND target, UINT message, WPARAM wParam, const void* record);

// True when lParam is the record that this thread's hook is delivering right now. The answer is given once
// per delivery.
bool Accept(LPARAM lParam);

}  // namespace HookDelivery
