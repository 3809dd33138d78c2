// Runs app_peer.exe (built beside the test) as a second process and waits for it.
#pragma once

#include <windows.h>

#include <string>

// Starts app_peer.exe with arguments, waits up to timeoutMs and returns its exit code (STILL_ACTIVE on
// time-out, which also ends the process).
DWORD RunPeer(const std::wstring& arguments, DWORD timeoutMs = 10000);

// A path in the temporary folder unique to this process.
std::wstring UniqueTempPath(const wchar_t* stem);
