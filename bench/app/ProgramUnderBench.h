// What the benches that start Kestro.exe with simhid.exe share: their settings from the environment, the
// program's folder, waiting for its main window and the keyboard's light-frame counter.
#pragma once

#include "ProgramWindows.h"
#include "sim/SimhidProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace benchprogram {

inline std::wstring Environment(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

// A number of seconds from the environment variable, else `fallback`; at least 1.
inline DWORD SecondsSetting(const wchar_t* name, DWORD fallback)
{
    const std::wstring text = Environment(name);
    return text.empty() ? fallback : static_cast<DWORD>(std::max(1, _wtoi(text.c_str())));
}

// KESTRO_DIST_DIR or the current folder, ending with a backslash.
inline std::wstring ProgramFolder()
{
    std::wstring folder = Environment(L"KESTRO_DIST_DIR");
    if (folder.empty()) {
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        folder = current;
    }
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Starts Kestro.exe of the folder, in the folder; false (with the error as the last error) when it cannot.
inline bool StartProgram(const std::wstring& folder, PROCESS_INFORMATION& process)
{
    const std::wstring exe = folder + L"Kestro.exe";
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    return CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                          &process) != FALSE;
}

// The program's shown main window; null when none came within the time or the program ended.
inline HWND WaitForMainWindow(const PROCESS_INFORMATION& process, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < timeoutMs) {
        if (const HWND window = benchwindows::TopLevelWindow(process.dwProcessId, true)) return window;
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

// The keyboard's light-frame counter of the simulator; -1 when it cannot be read.
inline long KeyboardLightFrames(const sim::SimhidProcess& simulator)
{
    const std::string counters = simulator.control("counters keyboard");
    const size_t at = counters.find("lightFrames=");
    return at == std::string::npos ? -1 : std::atol(counters.c_str() + at + 12);
}

}  // namespace benchprogram
