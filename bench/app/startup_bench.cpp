// Prints how long Kestro.exe takes from process start to the end of the first paint of its main window with no
// device attached, the phases of that time as they show from outside and as the program marks them inside, and
// the floor: the same figure for a program that only shows and paints one window (helpers\first_window_floor.exe
// beside this bench). Each figure is the median of several runs (KESTRO_STARTUP_RUNS, 3).
// The end of the first paint is the program's own mark: seen from outside, the window has nothing left to paint
// as soon as that paint begins (BeginPaint empties the update region), and Kestro's first paint then still draws
// for 100 ms and more (the first pictures are decoded on the way).
// Kestro.exe is taken from KESTRO_DIST_DIR or the current folder. The idle CPU of the running program is
// measured from outside by idle_cpu_bench.
#include "ProgramWindows.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRunTimeoutMs = 60000;
// The program writes its last mark just after the paint that the bench sees.
constexpr DWORD kLastMarkWaitMs = 2000;
const char* const kLastMark = "main window painted";

std::wstring Environment(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring WithBackslash(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

std::wstring ProgramFolder()
{
    std::wstring folder = Environment(L"KESTRO_DIST_DIR");
    if (folder.empty()) {
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        folder = current;
    }
    return WithBackslash(folder);
}

std::wstring BenchFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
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

// Seen from outside, the main window has begun its first paint once it is visible and nothing of it is left to
// repaint.
bool MainWindowPainted(DWORD processId)
{
    const HWND window = benchwindows::TopLevelWindow(processId, true);
    return window && !GetUpdateRect(window, nullptr, FALSE);
}

using Marks = std::vector<std::pair<std::string, double>>;

// The program's marks ("<performance-counter ms> <phase>" per line), as times since `started`.
Marks ReadMarks(const std::wstring& path, double started)
{
    Marks marks;
    FILE* file = _wfopen(path.c_str(), L"r");
    if (file == nullptr)
        return marks;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        char* rest = nullptr;
        const double at = std::strtod(line, &rest);
        if (rest == line || *rest != ' ')
            continue;
        std::string phase(rest + 1);
        while (!phase.empty() && (phase.back() == '\n' || phase.back() == '\r'))
            phase.pop_back();
        marks.emplace_back(phase, at - started);
    }
    std::fclose(file);
    return marks;
}

bool HasMark(const Marks& marks, const char* phase)
{
    return std::any_of(marks.begin(), marks.end(), [phase](const auto& mark) { return mark.first == phase; });
}

// One start of a program up to the first paint of its shown window; every time in ms since the start, -1
// for what did not happen.
struct StartupRun {
    double created = -1, shown = -1, painted = -1;
    Marks marks;
};

// Starts the program (with its marks written to `marksPath` when that is not empty), waits for its painted
// window and ends it.
StartupRun RunOnce(const std::wstring& exe, const std::wstring& folder, const std::wstring& marksPath)
{
    StartupRun run;
    if (!marksPath.empty()) {
        DeleteFileW(marksPath.c_str());
        SetEnvironmentVariableW(L"KESTRO_STARTUP_PHASES", marksPath.c_str());
    }
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    std::wstring commandLine = L"\"" + exe + L"\"";
    const double started = NowMs();
    const BOOL createdProcess = CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                               folder.c_str(), &startup, &process);
    SetEnvironmentVariableW(L"KESTRO_STARTUP_PHASES", nullptr);
    if (!createdProcess) {
        std::printf("could not start %ls (error %lu)\n", exe.c_str(), GetLastError());
        return run;
    }
    // The phases, as far as they show from outside: a first window (the main window while its layout and
    // the device pages are built), the window shown, and nothing of it left to paint.
    while (NowMs() - started < kRunTimeoutMs) {
        if (WaitForSingleObject(process.hProcess, 2) == WAIT_OBJECT_0)
            break;
        if (run.created < 0 && benchwindows::TopLevelWindow(process.dwProcessId, false))
            run.created = NowMs() - started;
        if (run.shown < 0 && benchwindows::TopLevelWindow(process.dwProcessId, true))
            run.shown = NowMs() - started;
        if (MainWindowPainted(process.dwProcessId)) {
            run.painted = NowMs() - started;
            break;
        }
    }
    if (run.painted >= 0 && !marksPath.empty()) {
        const DWORD waitStarted = GetTickCount();
        run.marks = ReadMarks(marksPath, started);
        while (!HasMark(run.marks, kLastMark) && GetTickCount() - waitStarted < kLastMarkWaitMs) {
            Sleep(10);
            run.marks = ReadMarks(marksPath, started);
        }
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

double Median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

template <typename Pick>
double MedianOf(const std::vector<StartupRun>& runs, Pick pick)
{
    std::vector<double> values;
    for (const StartupRun& run : runs)
        values.push_back(pick(run));
    return Median(values);
}

double Between(double from, double to)
{
    return from >= 0 && to >= 0 ? to - from : -1;
}

// The median time of a mark over the runs that have it; -1 when none has.
double MarkMedian(const std::vector<StartupRun>& runs, const std::string& phase)
{
    std::vector<double> values;
    for (const StartupRun& run : runs)
        for (const auto& mark : run.marks)
            if (mark.first == phase)
                values.push_back(mark.second);
    return Median(values);
}

void PrintMarks(const std::vector<StartupRun>& runs)
{
    if (runs.empty() || runs.front().marks.empty()) {
        std::printf("  (Kestro.exe wrote no phase marks)\n");
        return;
    }
    std::printf("inside Kestro.exe (ms since process start, and since the mark before):\n");
    double previous = 0;
    for (const auto& mark : runs.front().marks) {
        const double at = MarkMedian(runs, mark.first);
        std::printf("  %-44s %8.1f ms  %+8.1f ms\n", mark.first.c_str(), at, at - previous);
        previous = at;
    }
}

}  // namespace

int wmain()
{
    const std::wstring folder = ProgramFolder();
    const std::wstring exe = folder + L"Kestro.exe";
    const std::wstring floorExe = BenchFolder() + L"helpers\\first_window_floor.exe";
    const std::wstring runsSetting = Environment(L"KESTRO_STARTUP_RUNS");
    const int runCount = runsSetting.empty() ? 3 : std::max(1, _wtoi(runsSetting.c_str()));
    SetEnvironmentVariableW(L"KESTRO_SIM_BUS", nullptr);  // no device: the real (empty) HID stack

    wchar_t tempFolder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tempFolder);
    const std::wstring marksPath = WithBackslash(tempFolder) + L"kestro_startup_phases.txt";

    std::vector<StartupRun> runs, floorRuns;
    for (int i = 0; i < runCount; ++i) {
        runs.push_back(RunOnce(exe, folder, marksPath));
        if (runs.back().painted < 0) {
            std::printf("Kestro.exe showed no painted main window within %.0f s\n", kRunTimeoutMs / 1000);
            return 1;
        }
        floorRuns.push_back(RunOnce(floorExe, folder, std::wstring()));
    }
    DeleteFileW(marksPath.c_str());

    const double paintBegun = MedianOf(runs, [](const StartupRun& r) { return r.painted; });
    const double paintEnded = MarkMedian(runs, kLastMark);
    std::printf("start-up to the end of the main window's first paint: %8.1f ms   (goal: at most 1000 ms; median of %d runs)%s\n",
                paintEnded >= 0 ? paintEnded : paintBegun, runCount,
                paintEnded >= 0 ? "" : "\n  (Kestro.exe marked no end of its first paint: the figure is when it began)");
    std::printf("  process start to its first window:          %8.1f ms\n",
                MedianOf(runs, [](const StartupRun& r) { return r.created; }));
    std::printf("  first window to the main window shown:      %8.1f ms\n",
                MedianOf(runs, [](const StartupRun& r) { return Between(r.created, r.shown); }));
    std::printf("  shown to its first paint begun:             %8.1f ms\n",
                MedianOf(runs, [](const StartupRun& r) { return Between(r.shown, r.painted); }));
    std::printf("  first paint begun to ended:                 %8.1f ms\n", Between(paintBegun, paintEnded));
    std::printf("  floor: a program that only paints a window: %8.1f ms\n",
                MedianOf(floorRuns, [](const StartupRun& r) { return r.painted; }));
    PrintMarks(runs);
    return 0;
}
