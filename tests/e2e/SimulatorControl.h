// simhid.exe for whole-program tests: started on its own pipe, told what to simulate with "ctl" commands, and
// asked what a simulated device holds.
#pragma once

#include <windows.h>

#include <string>

class ProgramProcess;

namespace e2e {

std::wstring SimulatorPath();

// Runs a command line and waits for it; the process handle when it keeps running (wait 0).
HANDLE Run(const std::wstring& commandLine, DWORD waitMs, DWORD* exitCode = nullptr);

// Every control command answers on stdout; true when it succeeded.
bool Control(const std::wstring& pipe, const std::wstring& command, std::string* answer = nullptr);

// Bytes of a memory area of a simulated product ("mem" command); empty on failure.
std::string MemoryHex(const std::wstring& pipe, const std::wstring& product, const std::wstring& area, int offset,
                      int length);

class SimulatorProcess {
public:
    explicit SimulatorProcess(std::wstring pipe) : m_pipe(std::move(pipe)) {}
    ~SimulatorProcess();
    bool Start();

private:
    std::wstring m_pipe;
    HANDLE m_process = nullptr;
};

// Starts Kestro.exe on the simulator's bus with no device remembered as selected; its main window, or null.
HWND StartKestro(ProgramProcess& kestro, const std::wstring& pipe);

// Now, as coarse as file times may be: a file written from now on is at least this new.
FILETIME FileTimeNow();

// The registry's selected device: forgotten before a test, awaited after a plug.
void ForgetSelectedDevice();
bool WaitForSelectedDevice(DWORD model, DWORD timeoutMs);

// The device's folder under the per-user data folder, where its page keeps its profile files.
std::wstring DeviceDataFolder(const std::wstring& dataFolderName);

// True once a profile file (*.Json) of the folder has been written at or after `since`.
bool WaitForProfileWrite(const std::wstring& folder, const FILETIME& since, DWORD timeoutMs);

// Plugs a product with an "add" command and waits until the page of its model is the selected one and has
// written a profile file into the device's data folder; false when either does not happen in time.
bool PlugAndWaitForPage(const std::wstring& pipe, const std::wstring& addCommand, DWORD model,
                        const std::wstring& dataFolder);

// Checks the condition every pollMs until it holds or timeoutMs passes; returns whether it held.
template <typename Condition>
bool WaitFor(Condition condition, DWORD timeoutMs, DWORD pollMs = 100)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(pollMs);
    }
    return true;
}

// Waits until the window's thread has ended what it was handling: it answers a message sent to the window.
inline bool WaitForIdle(HWND window)
{
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, nullptr) != 0;
}

// Waits until the program's window is shown and has no paint pending; false when that does not happen in
// time. The UI library lays a window's controls out when it first paints: a click before that meets none.
inline bool WaitForDrawn(HWND window, DWORD timeoutMs)
{
    return WaitFor([window] { return IsWindowVisible(window) && !GetUpdateRect(window, nullptr, FALSE); }, timeoutMs);
}

}  // namespace e2e
