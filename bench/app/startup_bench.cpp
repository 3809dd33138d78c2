// Prints how long Kestro.exe takes from process start to the first paint of its main window, and how much
// CPU the idle program uses over 10 s with no device attached. Kestro.exe is taken from KESTRO_DIST_DIR or
// the current folder.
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

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The main window counts as painted once it is visible and nothing of it is left to repaint.
bool MainWindowPainted(DWORD processId)
{
    WindowSearch search = {processId, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found && !GetUpdateRect(search.found, nullptr, FALSE);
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

    double painted = -1;
    while (NowMs() - started < 60000) {
        if (WaitForSingleObject(process.hProcess, 5) == WAIT_OBJECT_0)
            break;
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
    std::printf("start-up to first paint of the main window: %8.1f ms\n", painted);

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
