#include "app/StartupPhases.h"

#include <windows.h>

#include <cstdio>

namespace startupphases {

namespace {

// The marks' file, opened at the first mark; null when the marks are off.
HANDLE OpenMarksFile()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_STARTUP_PHASES", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    const HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

}  // namespace

void Mark(const char* phase)
{
    // Start-up runs on the UI thread, the only one that marks.
    static const HANDLE file = OpenMarksFile();
    if (file == nullptr)
        return;
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    char line[160];
    const int length = std::snprintf(line, sizeof(line), "%.3f %s\n", now.QuadPart * 1000.0 / frequency.QuadPart, phase);
    if (length <= 0)
        return;
    DWORD written = 0;
    WriteFile(file, line, static_cast<DWORD>(length < static_cast<int>(sizeof(line)) ? length : sizeof(line) - 1),
              &written, nullptr);
}

}  // namespace startupphases
