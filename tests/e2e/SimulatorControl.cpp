/*
 * Runs the simulator, sends it commands over its pipe, and starts Kestro on the same pipe name. A
 * test first calls SimulatorProcess::Start, then StartKestro, then PlugAndWaitForPage. That last
 * step has no direct answer from Kestro, so it watches two traces the program leaves: the selected
 * model in the registry and a fresh profile file in the device's folder.
 */
#include "SimulatorControl.h"

#include "ProgramProcess.h"

#include "sharedmessages/SharedMessageNames.h"
#include "sim/SimhidProcess.h"

#include <shlobj.h>

#include <cstdio>

namespace e2e {

namespace {

constexpr wchar_t kKestroWindowClass[] = L"MainWnd";
constexpr DWORD kEarlierKestroEndMs = 30000;

// An earlier Kestro still counts until its process has ended: its window goes first, but its single-instance
// claim (a mutex under the program's registered name) stays until the process is gone.
bool EarlierKestroRunning()
{
    if (FindWindowW(kKestroWindowClass, nullptr) != nullptr) return true;
    HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, MessageNames::kAppActive);
    if (claim == nullptr) return false;
    // An open handle would itself keep the mutex alive after its owner has gone, and every later
    // check would then find it.
    CloseHandle(claim);
    return true;
}

}  // namespace

std::wstring SimulatorPath() { return ProgramProcess::SimulatorPath(); }

// Null means either that the program did not start or that the wait is over, so only exitCode
// tells these apart: it is left untouched when the start fails. With a wait of 0 the caller owns
// the returned handle and must close it. A process that outlasts the wait is left running, and
// exitCode then receives STILL_ACTIVE.
HANDLE Run(const std::wstring& commandLine, DWORD waitMs, DWORD* exitCode)
{
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION info = {};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return nullptr;
    CloseHandle(info.hThread);
    if (waitMs == 0) return info.hProcess;
    WaitForSingleObject(info.hProcess, waitMs);
    if (exitCode) GetExitCodeProcess(info.hProcess, exitCode);
    CloseHandle(info.hProcess);
    return nullptr;
}

// The command is narrowed one character at a time, so it must be plain ASCII. The answer is handed
// over even when the command failed, and success needs only a reply that begins with "ok".
bool Control(const std::wstring& pipe, const std::wstring& command, std::string* answer)
{
    // Sent from this process: a "simhid ctl" started through Wine can take a second on a loaded machine.
    const std::string reply = sim::sendControl(L"\\\\.\\pipe\\" + pipe, std::string(command.begin(), command.end()));
    if (answer) *answer = reply;
    return reply.rfind("ok", 0) == 0;
}

std::string MemoryHex(const std::wstring& pipe, const std::wstring& product, const std::wstring& area, int offset,
                      int length)
{
    std::string answer;
    if (!Control(pipe, L"mem " + product + L" " + area + L" " + std::to_wstring(offset) + L" " + std::to_wstring(length),
                 &answer))
        return std::string();
    // "ok <hex>"
    const size_t space = answer.find(' ');
    // An answer of "ok 01ff" followed by a line end gives "01ff"; a bare "ok" without a space
    // gives an empty string.
    std::string hex = space == std::string::npos ? std::string() : answer.substr(space + 1);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    return hex;
}

// A false return after the launch leaves m_process set, so the destructor still ends the
// simulator.
bool SimulatorProcess::Start()
{
    m_process = Run(L"\"" + SimulatorPath() + L"\" --empty --pipe " + m_pipe, 0);
    if (m_process == nullptr) return false;
    // The pipe exists once simhid has started; a slow start is not a failure.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!Control(m_pipe, L"devices")) {
        if (GetTickCount64() > deadline || WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0) return false;
        Sleep(100);
    }
    return true;
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process == nullptr) return;
    Control(m_pipe, L"quit");
    // The simulator gets three seconds to act on "quit" before it is terminated.
    if (WaitForSingleObject(m_process, 3000) == WAIT_TIMEOUT) TerminateProcess(m_process, 1);
    CloseHandle(m_process);
}

namespace {

DWORD SelectedDeviceIndex()
{
    DWORD value = 0xFFFFFFFF;
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"IvraDeviceIndex", RRF_RT_REG_DWORD, nullptr, &value,
                 &size);
    return value;
}

}  // namespace

void ForgetSelectedDevice()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD none = 0xFFFFFFFF;
        RegSetValueExW(key, L"IvraDeviceIndex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof(none));
        RegCloseKey(key);
    }
}

bool WaitForSelectedDevice(DWORD model, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (SelectedDeviceIndex() != model) {
        if (GetTickCount64() > deadline) return false;
        Sleep(50);
    }
    return true;
}

HWND StartKestro(ProgramProcess& kestro, const std::wstring& pipe)
{
    // Clears a model number left by an earlier run, which would otherwise satisfy
    // WaitForSelectedDevice at once.
    ForgetSelectedDevice();
    // Kestro runs once per session: started while an earlier one is still ending, it only hands over to that
    // one and exits.
    if (!WaitFor([] { return !EarlierKestroRunning(); }, kEarlierKestroEndMs)) {
        std::fprintf(stderr, "an earlier Kestro is still running after %lu ms\n",
                     static_cast<unsigned long>(kEarlierKestroEndMs));
        return nullptr;
    }
    // Set in the test's own environment, which Kestro inherits because Start passes no environment
    // block; it stays set for programs started later.
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", pipe.c_str());
    if (!kestro.Start(L"Kestro.exe")) return nullptr;
    HWND window = kestro.WaitForWindow(20000);
    if (window == nullptr)
        std::fprintf(stderr, "Kestro showed no window (exit code %lu)\n",
                     static_cast<unsigned long>(kestro.WaitForExit(0)));
    return window;
}

FILETIME FileTimeNow()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Clears the low 20 bits, rounding down to a step of 1,048,576 units of 100 ns, about 105 ms.
    // A file stamped slightly early by a coarse clock still counts as new, but so can one written
    // up to that long before the call.
    now.dwLowDateTime &= ~0xFFFFFu;
    return now;
}

// The result ends with a backslash because callers append file names and patterns directly.
std::wstring DeviceDataFolder(const std::wstring& dataFolderName)
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\" + dataFolderName + L"\\";
}

// The folder is searched afresh on each pass, so it need not exist yet when the wait begins. One
// file that is new enough ends the search.
bool WaitForProfileWrite(const std::wstring& folder, const FILETIME& since, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + L"*.Json").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            bool written = false;
            do {
                written = written || CompareFileTime(&found.ftLastWriteTime, &since) >= 0;
            } while (!written && FindNextFileW(search, &found));
            FindClose(search);
            if (written) return true;
        }
        if (GetTickCount64() > deadline) return false;
        Sleep(100);
    }
}

bool PlugAndWaitForPage(const std::wstring& pipe, const std::wstring& addCommand, DWORD model,
                        const std::wstring& dataFolder)
{
    // Taken before the command is sent, so a profile written while the registry is still being
    // polled is not missed.
    const FILETIME plugged = FileTimeNow();
    // The steps run in this order and stop at the first failure. Each wait has its own 15 seconds,
    // so the two together can take about 30.
    if (!Control(pipe, addCommand) || !WaitForSelectedDevice(model, 15000) ||
        !WaitForProfileWrite(dataFolder, plugged, 15000))
        return false;
    Sleep(500);  // the page's first exchanges after the profile write
    return true;
}

}  // namespace e2e
