/*
 * Starts a simulator process on a pipe of its own and sends it control commands, each over a new
 * connection. The constructor waits for a first answer before it reports the simulator ready, and
 * stopping asks it to quit before killing it. Failures to connect or answer come back as text that
 * starts with "error".
 */
#include "sim/SimhidProcess.h"

#include "hidseam/PipeLineChannel.h"
#include "hidseam/PipeProtocol.h"

namespace sim {

namespace {

constexpr DWORD kAnswerTimeoutMs = 10000;

}  // namespace

std::string sendControl(const std::wstring& pipeName, const std::string& command, DWORD connectTimeoutMs)
{
    using namespace hidseam::pipe;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    const DWORD start = GetTickCount();
    // A server just started may not have created its pipe yet, so opening is retried every 50 ms;
    // a timeout of 0 still makes one attempt. The unsigned subtraction survives a wrap of the tick
    // count.
    for (;;) {
        pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe != INVALID_HANDLE_VALUE || GetTickCount() - start >= connectTimeoutMs) break;
        Sleep(50);
    }
    if (pipe == INVALID_HANDLE_VALUE) return "error no simulator at the pipe";
    LineChannel channel(pipe);
    // simhid answers at once; a simulator that hangs must not hang its test with it.
    HANDLE deadline = CreateWaitableTimerW(nullptr, TRUE, nullptr);
    LARGE_INTEGER due;
    // A negative due time is relative, in units of 100 ns: 10000 ms gives -100,000,000, ten
    // seconds.
    due.QuadPart = -10000LL * kAnswerTimeoutMs;
    if (deadline) SetWaitableTimer(deadline, &due, 0, nullptr, nullptr, FALSE);
    std::string line;
    const bool answered = channel.writeLine("1 ctl " + command) && channel.readLine(line, deadline);
    if (deadline) CloseHandle(deadline);
    if (!answered) return "error the simulator closed the pipe or did not answer";
    const auto tokens = splitTokens(line);
    if (tokens.size() < 4 || tokens[0] != "R") return "error bad answer: " + line;
    return decodeText(tokens[3]);
}

SimhidProcess::SimhidProcess(const std::wstring& exePath, const std::wstring& arguments)
{
    wchar_t name[96];
    static LONG counter = 0;
    // The process id separates concurrent processes, the counter separates objects within one.
    swprintf(name, 96, L"\\\\.\\pipe\\simhid-%lu-%ld", GetCurrentProcessId(), InterlockedIncrement(&counter));
    pipe_ = name;
    std::wstring commandLine = L"\"" + exePath + L"\" --pipe " + pipe_;
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // CreateProcessW may write to the command line, so it gets a mutable buffer.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_))
        return;
    ready_ = sendControl(pipe_, "devices", 10000).rfind("ok", 0) == 0;
}

SimhidProcess::~SimhidProcess() { stop(); }

std::string SimhidProcess::control(const std::string& command) const
{
    if (!process_.hProcess) return "error not started";
    return sendControl(pipe_, command);
}

void SimhidProcess::exportToEnvironment() const { SetEnvironmentVariableW(L"KESTRO_SIM_BUS", pipe_.c_str()); }

void SimhidProcess::stop(DWORD waitMs)
{
    if (!process_.hProcess) return;
    sendControl(pipe_, "quit", 500);
    if (WaitForSingleObject(process_.hProcess, waitMs) != WAIT_OBJECT_0) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    // Cleared so that a second stop, such as the destructor's, returns at once.
    process_ = PROCESS_INFORMATION{};
    ready_ = false;
}

}  // namespace sim
