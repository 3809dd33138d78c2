// Prints how long a plugged-in device takes to reach the main window, and what the polling costs while two
// devices stay attached: in-process for the discovery thread alone, and for Kestro.exe itself when it and
// simhid.exe are in the program folder (KESTRO_DIST_DIR, or the current folder).
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/discovery/DeviceScan.h"
#include "app/discovery/DeviceSlotLists.h"
#include "sim/ScopedBus.h"
#include "tests/link/MessageOnlyWindow.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Changed only in ArrivalProc, which runs on the thread that owns the window, the same one that
// pumps and reads it, so a plain LONG is enough. It is never reset; callers set their targets
// relative to its current value.
LONG g_arrivals = 0;

LRESULT CALLBACK ArrivalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UIMSG_DEVICE_ARRIVED) {
        ++g_arrivals;
        return 0;
    }
    if (message == UIMSG_DEVICE_REMOVED) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow() { return CreateProcedureWindow(L"KestroDiscoveryBench", ArrivalProc); }

// Pumps messages until the arrival count reaches target or the time is up; returns the elapsed ms.
double PumpUntilArrivals(LONG target, DWORD timeoutMs)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // Messages are drained before the count and the clock are checked, so an arrival already
    // queued when the time runs out still counts. A timeout is not reported apart: the caller just
    // gets an elapsed time slightly above timeoutMs.
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        QueryPerformanceCounter(&now);
        const double elapsed = (now.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
        if (g_arrivals >= target || elapsed > timeoutMs) return elapsed;
        // With no handles to wait for, this sleeps until a message comes or 1 ms passes, which
        // keeps the loop from spinning while the timeout is still checked.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

double ProcessCpuMs(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    // FILETIME counts units of 100 ns in two 32-bit halves, 10,000 units to a millisecond: a low
    // half of 156,250 with a high half of 0 gives 15.625 ms.
    auto ms = [](const FILETIME& t) {
        return ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ms(kernel) + ms(user);
}

void PlugToArrival()
{
    sim::ScopedBus bus;
    DeviceSlotLists slots;
    slots.Fill();
    HWND window = MakeWindow();
    DeviceScanSettings settings;
    settings.mainWindow = window;
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The thread borrows slots, stop and settings by reference, and settings holds the window, so
    // all of them must be there before it starts and stay until the join below.
    std::thread scanner([&] { RunDeviceScan(slots, stop, settings); });

    sim::ProductConfig config;
    config.hasReceiver = false;
    bus->addProduct("mouse", config);
    std::vector<double> times;
    for (int round = 0; round < 10; ++round) {
        // Taken after the previous round's leftovers were drained, so this round is satisfied only
        // by an arrival of its own. In round 0 addProduct has already put the mouse on the bus;
        // later rounds plug it back in.
        const LONG target = g_arrivals + 1;
        if (round > 0) bus->plug("mouse");
        times.push_back(PumpUntilArrivals(target, 2000));
        // Waiting for the second arrival here, outside the recorded time, keeps it from being
        // taken for the first arrival of the next round.
        PumpUntilArrivals(target + 1, 500);  // the consumer interface
        bus->unplug("mouse");
        // Three polling intervals for the scan to notice the unplugging. The messages it caused
        // are then dispatched, before the next target is computed.
        Sleep(300);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    std::sort(times.begin(), times.end());
    std::printf("plug to UIMSG_DEVICE_ARRIVED (in-process, 100 ms polling): median %.1f ms, max %.1f ms\n",
                times[times.size() / 2], times.back());

    // Idle cost of the polling thread with two devices attached.
    bus->plug("mouse");
    sim::ProductConfig keyboard;
    keyboard.kind = sim::ProductKind::Keyboard;
    keyboard.model = 5;
    bus->addProduct("keyboard", keyboard);
    PumpUntilArrivals(g_arrivals + 6, 2000);
    // The last sequence number so far marks where the idle stretch begins, so that the opens made
    // while the devices were being taken up are not counted as idle opens.
    const std::vector<sim::TraceEntry> settled = bus->trace();
    const uint64_t mark = settled.empty() ? 0 : settled.back().sequence;
    const double cpuBefore = ProcessCpuMs(GetCurrentProcess());
    const DWORD wallBefore = GetTickCount();
    // A target of 1 << 30 is out of reach, so this call simply keeps the window's messages moving
    // for 3 seconds.
    PumpUntilArrivals(1 << 30, 3000);
    const double cpu = ProcessCpuMs(GetCurrentProcess()) - cpuBefore;
    // Unsigned subtraction stays right even if the tick count wraps to 0 between the two readings.
    const DWORD wall = GetTickCount() - wallBefore;
    std::printf("discovery thread, two devices attached: %.2f %% of one CPU (%.0f ms CPU in %lu ms)\n",
                100.0 * cpu / wall, cpu, static_cast<unsigned long>(wall));
    // Every interface of both devices is claimed by now: a pass only lists the interfaces.
    int opens = 0;
    for (const sim::TraceEntry& entry : bus->trace(mark)) {
        if (entry.event == "open") ++opens;
    }
    std::printf("  opens of claimed interfaces (with or without access): %.1f per second (goal: 0)\n",
                opens * 1000.0 / wall);
    // The order matters: the thread is told to stop and joined before the event and the window it
    // uses go away. A std::thread destroyed while still joinable would end the whole process.
    SetEvent(stop);
    scanner.join();
    CloseHandle(stop);
    DestroyWindow(window);
}

std::wstring ProgramFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"KESTRO_DIST_DIR", folder, MAX_PATH) == 0) GetCurrentDirectoryW(MAX_PATH, folder);
    std::wstring result = folder;
    if (!result.empty() && result.back() != L'\\') result += L'\\';
    return result;
}

// simhid.exe is built beside the tests, not shipped: KESTRO_SIMHID names the one of the tree under test.
std::wstring SimulatorPath(const std::wstring& folder)
{
    wchar_t simhid[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"KESTRO_SIMHID", simhid, MAX_PATH);
    if (length > 0 && length < MAX_PATH) return simhid;
    return folder + L"..\\i686\\sim\\simhid.exe";
}

bool Start(const std::wstring& commandLine, PROCESS_INFORMATION& process)
{
    STARTUPINFOW startup = {sizeof(startup)};
    // CreateProcessW may write into the command line it is given, hence the private copy. No
    // program name is passed separately, so callers must quote the path at the front. On success
    // the caller owns both handles in process.
    std::wstring line = commandLine;
    return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) != 0;
}

// CPU time in ms of the Linux process running the named program, read from /proc through Wine's Z: drive
// (Wine does not report another process's times); -1 when it cannot be found.
double HostProcessCpuMs(const wchar_t* programName)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (search == INVALID_HANDLE_VALUE) return -1;
    double result = -1;
    do {
        // Process folders under /proc are named by their number; other entries are skipped by
        // their first character.
        if (entry.cFileName[0] < L'0' || entry.cFileName[0] > L'9') continue;
        const std::wstring folder = std::wstring(L"Z:\\proc\\") + entry.cFileName;
        FILE* cmdline = _wfopen((folder + L"\\cmdline").c_str(), L"rb");
        if (cmdline == nullptr) continue;
        char text[1024] = {};
        const size_t length = fread(text, 1, sizeof(text) - 1, cmdline);
        fclose(cmdline);
        // The arguments in cmdline are separated by zero bytes. Without this the string built
        // below would end after the first argument, and a program named in a later one would be
        // missed.
        for (size_t i = 0; i < length; ++i) {
            if (text[i] == 0) text[i] = ' ';
        }
        std::string narrow(text);
        std::wstring wanted(programName);
        if (narrow.find(std::string(wanted.begin(), wanted.end())) == std::string::npos) continue;
        FILE* stat = _wfopen((folder + L"\\stat").c_str(), L"rb");
        if (stat == nullptr) continue;
        char line[1024] = {};
        fread(line, 1, sizeof(line) - 1, stat);
        fclose(stat);
        // Fields after the ")" that closes the command name: state is field 3, utime 14, stime 15.
        const char* rest = strrchr(line, ')');
        unsigned long utime = 0, stime = 0;
        // The command name may itself hold spaces and brackets, so counting starts after the last
        // ")": rest + 2 is the state, field 3. One skipped character and ten skipped numbers cover
        // fields 3 to 13. Skipped fields do not count in the result, so 2 means both times were
        // read.
        if (rest && sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) == 2) {
            result = (utime + stime) * 10.0;  // clock ticks of 10 ms
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return result;
}

void KestroIdleCpu()
{
    const std::wstring folder = ProgramFolder();
    const std::wstring kestro = folder + L"Kestro.exe";
    const std::wstring simhid = SimulatorPath(folder);
    if (GetFileAttributesW(kestro.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(simhid.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("Kestro idle CPU: skipped (Kestro.exe or simhid.exe not in %ls)\n", folder.c_str());
        return;
    }
    const std::wstring pipe = L"kestro-discovery-bench";
    PROCESS_INFORMATION simulator = {}, program = {};
    // simhid.exe offers a keyboard and a mouse, each on cable and receiver.
    if (!Start(L"\"" + simhid + L"\" --pipe " + pipe, simulator)) return;
    // Set in this process because a child gets a copy of its parent's environment when it is
    // created; it must therefore come before Kestro.exe is started.
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", pipe.c_str());
    Sleep(1000);
    if (Start(L"\"" + kestro + L"\"", program)) {
        Sleep(5000);  // start-up, discovery and connecting are over
        const double before = HostProcessCpuMs(L"Kestro.exe");
        const DWORD wallBefore = GetTickCount();
        Sleep(5000);
        const double after = HostProcessCpuMs(L"Kestro.exe");
        const DWORD wall = GetTickCount() - wallBefore;
        // HostProcessCpuMs gives -1 for a process it did not find, and a difference with such a
        // reading would mean nothing.
        if (before < 0 || after < 0) {
            std::printf("Kestro.exe idle CPU: its process could not be found under /proc\n");
        } else {
            // Readings of 400 and 450 ms taken 5,000 ms apart print as 1.00 %. One 10 ms clock
            // tick is 0.20 % here, the finest step the figure can show.
            std::printf("Kestro.exe idle with two devices attached: %.2f %% of one CPU (%.0f ms CPU in %lu ms)\n",
                        100.0 * (after - before) / wall, after - before, static_cast<unsigned long>(wall));
        }
        TerminateProcess(program.hProcess, 0);
        CloseHandle(program.hThread);
        CloseHandle(program.hProcess);
    }
    TerminateProcess(simulator.hProcess, 0);
    CloseHandle(simulator.hThread);
    CloseHandle(simulator.hProcess);
}


DWORD SelectedDeviceIndex()
{
    // Stays at this value when the registry value is missing or not a DWORD. ForgetSelectedDevice
    // writes the same number, so both cases read as no device selected.
    DWORD value = 0xFFFFFFFF;
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"IvraDeviceIndex", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return value;
}

void ForgetSelectedDevice()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD none = 0xFFFFFFFF;
    RegSetValueExW(key, L"IvraDeviceIndex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof(none));
    RegCloseKey(key);
}

bool RunAndWait(const std::wstring& commandLine)
{
    PROCESS_INFORMATION process = {};
    if (!Start(commandLine, process)) return false;
    WaitForSingleObject(process.hProcess, 20000);
    // Only an exit code of 0 counts as success. If the program still runs after 20 seconds the
    // code read is STILL_ACTIVE (259), so the result is false and the program is left running.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0;
}

// A mouse plugged into simhid.exe until Kestro.exe shows and selects its tab, which records the mouse's model
// as the selected device.
void KestroPlugToTab()
{
    const std::wstring folder = ProgramFolder();
    const std::wstring kestro = folder + L"Kestro.exe";
    const std::wstring simhid = SimulatorPath(folder);
    if (GetFileAttributesW(kestro.c_str()) == INVALID_FILE_ATTRIBUTES ||
        GetFileAttributesW(simhid.c_str()) == INVALID_FILE_ATTRIBUTES)
        return;
    const std::wstring pipe = L"kestro-discovery-bench-tab";
    PROCESS_INFORMATION simulator = {}, program = {};
    if (!Start(L"\"" + simhid + L"\" --empty --pipe " + pipe, simulator)) return;
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", pipe.c_str());
    Sleep(1000);
    // A 7 left by an earlier run would end the first round's wait at once, so it is cleared before
    // Kestro.exe starts.
    ForgetSelectedDevice();
    const std::wstring control = L"\"" + simhid + L"\" ctl --pipe " + pipe + L" ";
    if (Start(L"\"" + kestro + L"\"", program)) {
        Sleep(5000);
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            // The simulator starts empty, so the first round has to create the mouse; later rounds
            // plug the same one in again. If the command fails the loop ends, and the rounds
            // already timed are still reported.
            const bool added = round == 0 ? RunAndWait(control + L"add mouse mouse model=7 receiver=0")
                                          : RunAndWait(control + L"plug mouse");
            if (!added) break;
            // The clock starts only after the control program has exited, so its own start-up is
            // not part of the figure. A tab not selected in time is recorded as about 5,000 ms.
            LARGE_INTEGER frequency, start, now;
            QueryPerformanceFrequency(&frequency);
            QueryPerformanceCounter(&start);
            double elapsed = 0;
            while (SelectedDeviceIndex() != 7 && elapsed < 5000) {
                Sleep(1);
                QueryPerformanceCounter(&now);
                elapsed = (now.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
            }
            times.push_back(elapsed);
            RunAndWait(control + L"unplug mouse");
            // The index must stop being 7 before the next plug, or that round would measure
            // nothing.
            ForgetSelectedDevice();
            Sleep(500);
        }
        // No round was timed if the very first command failed, and the median and maximum need at
        // least one entry.
        if (!times.empty()) {
            std::sort(times.begin(), times.end());
            std::printf("Kestro.exe plug to tab shown (after simhid.exe took the plug): median %.0f ms, max %.0f ms\n",
                        times[times.size() / 2], times.back());
        }
        TerminateProcess(program.hProcess, 0);
        CloseHandle(program.hThread);
        CloseHandle(program.hProcess);
    }
    // The simulator is asked to quit first; the termination after it covers the case where it did
    // not. Its handles stay valid until closed here, even if it has already exited.
    RunAndWait(control + L"quit");
    TerminateProcess(simulator.hProcess, 0);
    CloseHandle(simulator.hThread);
    CloseHandle(simulator.hProcess);
}

}  // namespace

// The figures are only printed: a missed goal or a skipped part does not change the exit code.
int wmain()
{
    PlugToArrival();
    KestroIdleCpu();
    KestroPlugToTab();
    return 0;
}
