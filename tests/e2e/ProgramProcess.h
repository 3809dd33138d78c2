// Starts one of the shipped programs as its own process and finds its top-level window, so whole-program
// tests can drive it the way a user or another program would.
#pragma once
#include <windows.h>
#include <string>

class ProgramProcess {
public:
    ProgramProcess() = default;
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // Starts <program folder>\relativePath; the program folder comes from KESTRO_DIST_DIR.
    bool Start(const std::wstring& relativePath);
    // Waits until the process owns a visible top-level window (of the given class, when one is named);
    // returns it, or nullptr on time-out or when the process ends first.
    HWND WaitForWindow(DWORD timeoutMs, const wchar_t* className = nullptr) const;
    // Waits until the process shows a window of the class, owned pop-ups included (a modal window, a menu).
    HWND WaitForClassWindow(DWORD timeoutMs, const wchar_t* className) const;
    // Waits for the process to end; returns its exit code, or STILL_ACTIVE on time-out.
    DWORD WaitForExit(DWORD timeoutMs) const;
    DWORD Id() const { return info_.dwProcessId; }

    static std::wstring ProgramFolder();
    // The simulator of the build tree under test (built, not shipped), from KESTRO_SIMHID.
    static std::wstring SimulatorPath();

private:
    PROCESS_INFORMATION info_ = {};
};
