/*
 * Launches a program from the folder in KESTRO_DIST_DIR and follows it through its process handle
 * and id. Start fills info_, which the window and exit waits read, so it has to succeed before
 * they are called. The window waits poll by enumerating the top-level windows, and the destructor
 * ends a process that is still running.
 */
#include "ProgramProcess.h"

#include <cwchar>
#include <vector>

namespace {

// Far longer than a terminated process takes to end, even on a loaded machine.
constexpr DWORD kEndWaitMs = 30000;

// Handed to the EnumWindows callback through its LPARAM. A null className accepts every class, and
// an initializer that stops at found leaves owned windows out.
struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
    bool ownedToo = false;
};

// TRUE continues the enumeration and FALSE stops it, so the first window that matches is the one
// kept.
BOOL CALLBACK MatchProcessWindow(HWND hwnd, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner != search->processId || !IsWindowVisible(hwnd) ||
        (!search->ownedToo && GetWindow(hwnd, GW_OWNER) != nullptr))
        return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    if (!search->className || wcscmp(className, search->className) == 0) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

ProgramProcess::~ProgramProcess()
{
    // info_ stays zeroed when no process was started, and then there is nothing to end or close.
    if (info_.hProcess) {
        // The process is gone when this returns: a program started next must not meet it still ending (a
        // second Kestro only hands over to the first and exits).
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT && TerminateProcess(info_.hProcess, 99))
            WaitForSingleObject(info_.hProcess, kEndWaitMs);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
}

namespace {

std::wstring Environment(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH] = {};
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means the value was not copied.
    DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return L"";
    return std::wstring(buffer, length);
}

}  // namespace

// A folder given as D:\dist comes back as D:\dist\, while an unset variable stays empty instead of
// becoming a lone backslash.
std::wstring ProgramProcess::ProgramFolder()
{
    std::wstring folder = Environment(L"KESTRO_DIST_DIR");
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring ProgramProcess::SimulatorPath()
{
    return Environment(L"KESTRO_SIMHID");
}

bool ProgramProcess::Start(const std::wstring& relativePath)
{
    std::wstring folder = ProgramFolder();
    std::wstring path = folder + relativePath;
    // CreateProcessW may write into its command line, so it gets a mutable, null-terminated
    // buffer. The quotes keep a path with spaces as one argument.
    std::vector<wchar_t> commandLine(path.begin(), path.end());
    commandLine.insert(commandLine.begin(), L'"');
    commandLine.push_back(L'"');
    commandLine.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    return CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.c_str(), &startup, &info_) != FALSE;
}

HWND ProgramProcess::WaitForWindow(DWORD timeoutMs, const wchar_t* className) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        WindowSearch search = {info_.dwProcessId, className, nullptr};
        EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // This wait is also the pause between two polls, and it returns early when the process
        // ends.
        if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0)
            return nullptr;  // ended before it showed a window
    } while (GetTickCount64() < deadline);
    return nullptr;
}

HWND ProgramProcess::WaitForClassWindow(DWORD timeoutMs, const wchar_t* className) const
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    do {
        // The fourth value turns ownedToo on, the one difference from the search in WaitForWindow.
        WindowSearch search = {info_.dwProcessId, className, nullptr, true};
        EnumWindows(MatchProcessWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (WaitForSingleObject(info_.hProcess, 50) == WAIT_OBJECT_0) return nullptr;
    } while (GetTickCount64() < deadline);
    return nullptr;
}

DWORD ProgramProcess::WaitForExit(DWORD timeoutMs) const
{
    // STILL_ACTIVE is 259, so a program that exits with that code looks the same as a time-out.
    if (WaitForSingleObject(info_.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}
