// simhid.exe as its own process for the keyboard whole-program test: started on a pipe of its own, driven
// with its control commands, stopped at the end.
#pragma once

#include "ProgramProcess.h"

#include <windows.h>

#include <string>

inline std::wstring SimulatorPath() { return ProgramProcess::SimulatorPath(); }

// Runs a command line and waits for it; the process handle when it keeps running (wait 0). With output,
// the command's standard output is collected.
inline HANDLE RunCommand(const std::wstring& commandLine, DWORD waitMs, DWORD* exitCode = nullptr,
                         std::string* output = nullptr)
{
    STARTUPINFOW startup = {sizeof(startup)};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (output != nullptr) {
        SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return nullptr;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    const BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, output != nullptr, 0, nullptr, nullptr,
                                        &startup, &info);
    if (writeEnd != nullptr) CloseHandle(writeEnd);
    if (!started) {
        if (readEnd != nullptr) CloseHandle(readEnd);
        return nullptr;
    }
    CloseHandle(info.hThread);
    if (output != nullptr) {
        char chunk[512];
        DWORD read = 0;
        while (ReadFile(readEnd, chunk, sizeof(chunk), &read, nullptr) && read > 0) output->append(chunk, read);
        CloseHandle(readEnd);
    }
    if (waitMs == 0) return info.hProcess;
    WaitForSingleObject(info.hProcess, waitMs);
    if (exitCode) GetExitCodeProcess(info.hProcess, exitCode);
    CloseHandle(info.hProcess);
    return nullptr;
}

class SimulatorProcess {
public:
    explicit SimulatorProcess(std::wstring pipe) : m_pipe(std::move(pipe)) {}
    bool Start()
    {
        m_process = RunCommand(L"\"" + SimulatorPath() + L"\" --empty --pipe " + m_pipe, 0);
        if (m_process == nullptr) return false;
        // The pipe exists once simhid has started; a slow start is not a failure.
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (!Control(L"devices")) {
            if (GetTickCount64() > deadline || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) return false;
            Sleep(100);
        }
        return true;
    }
    // One control command; true when simhid answered it, its answer in output when asked for.
    bool Control(const std::wstring& command, std::string* output = nullptr) const
    {
        DWORD exitCode = 99;
        RunCommand(L"\"" + SimulatorPath() + L"\" ctl --pipe " + m_pipe + L" " + command, 20000, &exitCode, output);
        return exitCode == 0;
    }
    ~SimulatorProcess()
    {
        if (m_process == nullptr) return;
        Control(L"quit");
        if (WaitForSingleObject(m_process, 3000) == WAIT_TIMEOUT) TerminateProcess(m_process, 1);
        CloseHandle(m_process);
    }

private:
    std::wstring m_pipe;
    HANDLE m_process = nullptr;
};
