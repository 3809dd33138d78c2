// Only one Kestro runs per session: the first instance holds a named mutex; a later one asks the running
// instance to come to the front and ends.
#pragma once

#include <windows.h>

struct InstanceClaim {
    bool first;    // false: another instance runs and has been asked to come to the front
    HANDLE mutex;  // held by the first instance for its whole run (null when the mutex could not be created)
};

// Creates mutexName with initial ownership. When it already exists, broadcasts activateMessage (posted to
// all applications, wParam 0, lParam 1) and returns first = false. When the mutex cannot be created at all
// the program goes on as the first instance.
InstanceClaim ClaimSingleInstance(const wchar_t* mutexName, UINT activateMessage);
