// What the benches that start Kestro.exe with simhid.exe share: their settings from the environment, the
// program's folder, the start of the simulator and the program up to its shown main window, and the
// keyboard's light-frame counter.
#pragma once

#include "ProgramWindows.h"
#include "sim/SimhidProcess.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// A click of the left button at a point of the main window's client area, as the window receives one.
inline void ClickAt(HWND window, POINT at)
{
    const LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(window, WM_MOUSEMOVE, 0, where);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(window, WM_LBUTTONUP, 0, where);
}

// The light-frame counter of a product of the simulator; -1 when it cannot be read.
inline long LightFrames(const sim::SimhidProcess& simulator, const std::string& product)
{
    const std::string counters = simulator.control("counters " + product);
    const size_t at = counters.find("lightFrames=");
    return at == std::string::npos ? -1 : std::atol(counters.c_str() + at + 12);
}

inline long KeyboardLightFrames(const sim::SimhidProcess& simulator) { return LightFrames(simulator, "keyboard"); }

// simhid.exe (named by KESTRO_SIMHID) and Kestro.exe of the program folder pointed at it, up to the
// program's shown main window; the program is ended and the simulator quit when the object goes. What
// did not start is printed, beginning with `figure` (the name of what the bench measures).
class ProgramUnderBench {
public:
    // `simulatorArguments` and `deviceCommand` (a control command run before the program starts, empty for
    // none) choose the devices.
    ProgramUnderBench(const char* figure, const std::wstring& simulatorArguments = L"",
                      const std::string& deviceCommand = std::string())
    {
        const std::wstring simhid = Environment(L"KESTRO_SIMHID");
        if (simhid.empty()) {
            std::printf("%s: not measured (KESTRO_SIMHID names no simhid.exe)\n", figure);
            m_exitCode = 0;  // nothing to measure against is not a failure
            return;
        }
        m_simulator = std::make_unique<sim::SimhidProcess>(simhid, simulatorArguments);
        if (!m_simulator->running() ||
            (!deviceCommand.empty() && m_simulator->control(deviceCommand).rfind("ok", 0) != 0)) {
            std::printf("%s: not measured (simhid.exe did not start)\n", figure);
            return;
        }
        m_simulator->exportToEnvironment();
        const std::wstring folder = ProgramFolder();
        if (!StartProgram(folder, m_process)) {
            std::printf("%s: could not start %lsKestro.exe (error %lu)\n", figure, folder.c_str(), GetLastError());
            return;
        }
        m_window = WaitForMainWindow(m_process, 60000);
        if (m_window == nullptr) std::printf("%s: Kestro.exe showed no main window within 60 s\n", figure);
    }

    ~ProgramUnderBench()
    {
        if (m_process.hProcess != nullptr) {
            TerminateProcess(m_process.hProcess, 0);
            WaitForSingleObject(m_process.hProcess, 5000);
            CloseHandle(m_process.hThread);
            CloseHandle(m_process.hProcess);
        }
        if (m_simulator) m_simulator->stop();
    }

    ProgramUnderBench(const ProgramUnderBench&) = delete;
    ProgramUnderBench& operator=(const ProgramUnderBench&) = delete;

    // The shown main window; null when something did not start (already printed).
    HWND Window() const { return m_window; }
    // The exit code of a bench whose program did not start.
    int ExitCodeWhenNotStarted() const { return m_exitCode; }
    const sim::SimhidProcess& Simulator() const { return *m_simulator; }

private:
    std::unique_ptr<sim::SimhidProcess> m_simulator;
    PROCESS_INFORMATION m_process = {};
    HWND m_window = nullptr;
    int m_exitCode = 1;
};

}  // namespace benchprogram
