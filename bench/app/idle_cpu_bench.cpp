// The CPU the running program costs while nobody touches it, measured from outside: Kestro.exe is started
// with simhid.exe (the default keyboard and mouse by cable), left alone with its window shown and then
// hidden to the tray, and the Linux kernel's counters of every thread of Kestro.exe, simhid.exe and the
// wineserver are read from /proc before and after each period (under Wine, GetProcessTimes of another
// process reads 0). Prints per process and the busiest threads, beside the goals; and the rate at which the
// simulated keyboard receives light frames. The shown window is measured twice: on the keyboard's page (the
// first device's), whose keys show no LED colour, and on the mouse's page, whose picture animates its light effect.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_IDLE_SECONDS changes the length of each period (20 s).
#include "ProgramUnderBench.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kClockTicksPerSecond = 100.0;  // the kernel's USER_HZ on x86
constexpr UINT kTrayIconMessage = WM_USER + 1;  // the main window's tray icon callback
constexpr int kThreadsShown = 4;
constexpr POINT kSecondDeviceTab = {206, 96};  // the main window's tab of its second device (the mouse)

// A whole file of /proc through Wine's Z: drive (the files report no size, so read to the end).
std::string ReadProcFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    return text;
}

std::vector<std::wstring> ProcEntries(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.cFileName[0] >= L'0' && found.cFileName[0] <= L'9') names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// NUL-separated fields of /proc/<pid>/cmdline or environ.
std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(text);
    while (std::getline(in, field, '\0')) fields.push_back(field);
    return fields;
}

struct Watched {
    std::string label;
    std::wstring pid;  // Linux process id
};

// The Linux processes of this Wine session whose command line holds `name`: their WINEPREFIX is ours (a
// process without one in its environment counts as ours unless `strict`).
std::vector<std::wstring> FindProcesses(const std::string& name, const std::string& prefix, bool strict)
{
    std::vector<std::wstring> pids;
    for (const std::wstring& pid : ProcEntries(L"Z:\\proc")) {
        const std::string commandLine = ReadProcFile(L"Z:\\proc\\" + pid + L"\\cmdline");
        std::string lower = commandLine;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find(name) == std::string::npos) continue;
        bool hasPrefix = false, samePrefix = prefix.empty();
        for (const std::string& entry : Fields(ReadProcFile(L"Z:\\proc\\" + pid + L"\\environ"))) {
            if (entry.rfind("WINEPREFIX=", 0) != 0) continue;
            hasPrefix = true;
            if (entry == "WINEPREFIX=" + prefix) samePrefix = true;
        }
        if (samePrefix || (!hasPrefix && !strict)) pids.push_back(pid);
    }
    return pids;
}

struct ThreadTicks {
    std::string name;
    double ticks;
};

// Clock ticks (user + system) of every thread of the process, by thread id.
std::map<std::wstring, ThreadTicks> SampleThreads(const std::wstring& pid)
{
    std::map<std::wstring, ThreadTicks> threads;
    const std::wstring tasks = L"Z:\\proc\\" + pid + L"\\task";
    for (const std::wstring& tid : ProcEntries(tasks)) {
        const std::string stat = ReadProcFile(tasks + L"\\" + tid + L"\\stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int index = 3; fields >> field; ++index) {
            if (index == 14) utime = std::atof(field.c_str());
            if (index == 15) {
                stime = std::atof(field.c_str());
                break;
            }
        }
        const size_t open = stat.find('(');
        const std::string name = open == std::string::npos ? "?" : stat.substr(open + 1, close - open - 1);
        threads[tid] = {name, utime + stime};
    }
    return threads;
}

struct ProcessShare {
    double percent = 0;
    std::vector<std::pair<double, std::string>> threads;  // percent, "tid name"
};

// CPU of each watched process over `seconds`, in percent of one core.
std::vector<ProcessShare> Measure(const std::vector<Watched>& watched, DWORD seconds)
{
    std::vector<std::map<std::wstring, ThreadTicks>> before;
    for (const Watched& w : watched) before.push_back(SampleThreads(w.pid));
    Sleep(seconds * 1000);
    std::vector<ProcessShare> shares;
    for (size_t i = 0; i < watched.size(); ++i) {
        ProcessShare share;
        for (const auto& [tid, now] : SampleThreads(watched[i].pid)) {
            const auto was = before[i].find(tid);
            const double used = now.ticks - (was == before[i].end() ? 0 : was->second.ticks);
            const double percent = used / kClockTicksPerSecond * 100.0 / seconds;
            share.percent += percent;
            if (percent > 0)
                share.threads.emplace_back(percent, std::string(tid.begin(), tid.end()) + " " + now.name);
        }
        std::sort(share.threads.rbegin(), share.threads.rend());
        shares.push_back(share);
    }
    return shares;
}

void Report(const char* heading, const std::vector<Watched>& watched, const std::vector<ProcessShare>& shares,
            const char* programGoal, const char* allGoal)
{
    std::printf("%s\n", heading);
    double all = 0;
    for (size_t i = 0; i < watched.size(); ++i) {
        all += shares[i].percent;
        std::printf("  %-12s %6.1f %% of one core%s\n", watched[i].label.c_str(), shares[i].percent,
                    i == 0 ? programGoal : "");
        for (size_t t = 0; t < shares[i].threads.size() && t < kThreadsShown; ++t)
            std::printf("      thread %-28s %6.1f %%\n", shares[i].threads[t].second.c_str(), shares[i].threads[t].first);
    }
    std::printf("  %-12s %6.1f %% of one core%s\n", "all three", all, allGoal);
}

bool WaitUntilHidden(HWND window, DWORD timeoutMs)
{
    const DWORD started = GetTickCount();
    while (IsWindowVisible(window)) {
        if (GetTickCount() - started > timeoutMs) return false;
        Sleep(50);
    }
    return true;
}

}  // namespace

using namespace benchprogram;

int wmain()
{
    const DWORD seconds = SecondsSetting(L"KESTRO_IDLE_SECONDS", 20);
    const std::wstring prefixWide = Environment(L"WINEPREFIX");
    const std::string prefix(prefixWide.begin(), prefixWide.end());
    const ProgramUnderBench program("idle CPU");
    const HWND window = program.Window();
    if (window == nullptr) return program.ExitCodeWhenNotStarted();

    const std::vector<std::wstring> kestro = FindProcesses("kestro.exe", prefix, false);
    const std::vector<std::wstring> simulatorPids = FindProcesses("simhid.exe", prefix, false);
    const std::vector<std::wstring> server = FindProcesses("wineserver", prefix, true);
    if (kestro.size() != 1 || simulatorPids.empty() || server.size() != 1) {
        std::printf("idle CPU: not measured (found %u Kestro.exe, %u simhid.exe and %u wineserver in /proc)\n",
                    static_cast<unsigned>(kestro.size()), static_cast<unsigned>(simulatorPids.size()),
                    static_cast<unsigned>(server.size()));
        return 1;
    }
    const std::vector<Watched> watched = {
        {"Kestro.exe", kestro[0]}, {"simhid.exe", simulatorPids[0]}, {"wineserver", server[0]}};
    Sleep(5000);  // the devices connect and are read
    const long framesBefore = KeyboardLightFrames(program.Simulator());
    const DWORD framesStarted = GetTickCount();
    Report("idle CPU, window shown, nothing touched:", watched, Measure(watched, seconds),
           "   (goal: at most 10 %)", "");
    const long framesAfter = KeyboardLightFrames(program.Simulator());
    const double frameSeconds = (GetTickCount() - framesStarted) / 1000.0;
    if (framesBefore >= 0 && framesAfter >= 0)
        std::printf("light frames reaching the simulated keyboard: %.1f per second%s\n",
                    (framesAfter - framesBefore) / frameSeconds,
                    framesAfter == framesBefore ? " (its light mode runs on the keyboard: no software frames)"
                                                : "   (goal: 100 per second on a cable)");

    // The mouse's page: its picture previews the mouse's light effect, which its light thread computes.
    ClickAt(window, kSecondDeviceTab);
    Sleep(2000);
    Report("idle CPU, window shown on the mouse's page (its light preview animating), nothing touched:", watched,
           Measure(watched, seconds), "   (goal: at most 10 %)", "");

    PostMessageW(window, kTrayIconMessage, 0, WM_LBUTTONUP);  // a click on the tray icon hides the window
    if (!WaitUntilHidden(window, 10000)) {
        std::printf("idle CPU, window hidden: not measured (the window stayed on screen)\n");
        return 1;
    }
    Sleep(2000);
    Report("idle CPU, window hidden to the tray:", watched, Measure(watched, seconds), "   (goal: at most 1 %)",
           "   (goal: at most 3 %)");
    return 0;
}
