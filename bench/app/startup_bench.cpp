// Prints how long Kestro.exe takes from process start to the first paint of its main window, and how much
// CPU the idle program uses over 10 s with no device attached. Kestro.exe is taken from KESTRO_DIST_DIR or
// the current folder.
#include "ProgramWindows.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::wstring ProgramFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"KESTRO_DIST_DIR", buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        length = GetCurrentDirectoryW(MAX_PATH, buffer);
    std::wstring folder(buffer, length);
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

double NowMs()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart * 1000.0 / frequency.QuadPart;
}

// The main window counts as painted once it is visible and nothing of it is left to repaint.
bool MainWindowPainted(DWORD processId)
{
    const HWND window = benchwindows::TopLevelWindow(processId, true);
    return window && !GetUpdateRect(window, nullptr, FALSE);
}

double CpuMs(HANDLE process)
{
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(process, &created, &ended, &kernel, &user))
        return 0;
    auto ms = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

}  // namespace

int wmain()
{
    const std::wstring folder = ProgramFolder();
    const std::wstring exe = folder + L"Kestro.exe";
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);  // no device: the real (empty) HID stack

    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + exe + L"\"";
    const double started = NowMs();
    if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &process)) {
        std::printf("could not start %ls (error %lu)\n", exe.c_str(), GetLastError());
        return 1;
    }

    // The phases, as far as they show from outside: a first window (the main window while its layout and
    // the device pages are built), the window shown, and nothing of it left to paint.
    double created = -1, shown = -1, painted = -1;
    while (NowMs() - started < 60000) {
        if (WaitForSingleObject(process.hProcess, 2) == WAIT_OBJECT_0)
            break;
        if (created < 0 && benchwindows::TopLevelWindow(process.dwProcessId, false))
            created = NowMs() - started;
        if (shown < 0 && benchwindows::TopLevelWindow(process.dwProcessId, true))
            shown = NowMs() - started;
        if (MainWindowPainted(process.dwProcessId)) {
            painted = NowMs() - started;
            break;
        }
    }
    if (painted < 0) {
        std::printf("Kestro.exe showed no painted main window within 60 s\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    std::printf("start-up to first paint of the main window: %8.1f ms   (goal: at most 1000 ms)\n", painted);
    std::printf("  process start to its first window:          %8.1f ms\n", created);
    std::printf("  first window to the main window shown:      %8.1f ms\n", shown >= 0 && created >= 0 ? shown - created : -1.0);
    std::printf("  shown to painted:                           %8.1f ms\n", shown >= 0 ? painted - shown : -1.0);

    Sleep(2000);  // let start-up work (first device scan, timers) settle
    const double cpuBefore = CpuMs(process.hProcess);
    Sleep(10000);
    const double idleCpu = CpuMs(process.hProcess) - cpuBefore;
    std::printf("idle CPU over 10 s, no device:            %8.1f ms (%.2f%%)\n", idleCpu, idleCpu / 100.0);

    TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
