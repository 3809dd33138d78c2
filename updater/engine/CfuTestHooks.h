// Test seam of the engine: tests shorten the response wait so that time-out paths run quickly.
#pragma once

#include <windows.h>

// Response wait of the endpoints created from now on (200 ms unless a test changes it).
void CfuSetResponseWaitForTesting(DWORD milliseconds);
