// How long the window stops answering: Kestro.exe is started with simhid.exe (the default keyboard and mouse),
// and a thread of this bench sends the main window WM_NULL over and over, timing each answer. Prints the
// longest wait of each phase beside the goal:
//   - the keyboard's page shows a macro of 8,100 actions (its row is clicked in the macro tab);
//   - the same macro file is imported through the editor's file dialog;
//   - both devices stop answering after they were read (idle for 40 s, then one click on the keyboard page's
//     Windows-key lock, which writes the keyboard's settings).
// Then the program is started again with one wireless mouse, reached only through its receiver, in the light
// mode whose frames the program streams (music): it falls asleep while the window is shown and while it is
// minimised; the mean and the longest answer of each period are printed beside their goals, and the frames
// the mouse gets once it wakes.
// The bench puts its macro into the keyboard's data folder before the program starts and takes it out again.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_STALL_SECONDS changes the idle period (40 s) and the mouse's sleep (half of it, each time).
#include "ProgramUnderBench.h"
#include "StallWatch.h"
#include "../support/MacroFiles.h"
#include "../../tests/e2e/KestroRegistry.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <set>
#include <string>

using namespace benchprogram;

namespace {

constexpr int kMacroEvents = 8100;
constexpr double kGoalSeconds = 0.5;
// While a streaming device sleeps, the window answers as if it were not there.
constexpr double kSleepingMeanGoalMs = 20;
constexpr double kSleepingWorstGoalMs = 200;
constexpr char kStreamedMouseMode[] = "0b";  // music, the mouse's light mode 11
constexpr char kMacroGuid[] = "20260101000000000";

// Where the keyboard page draws what the bench clicks, in the main window's client area (the page's left column
// starts at (36, 133)): the macro tab in the profile panel's tab row, the first macro of the editor's list, its
// import button at the foot of the list column, and the Windows-key lock below the keyboard picture.
constexpr POINT kMacroTab = {36 + 90 + 42, 614 + 17};
constexpr POINT kFirstMacroName = {36 + 90, 171 + 15};
constexpr POINT kImportButton = {36 + 61, 564 - 14};
constexpr POINT kKeyTab = {36 + 42, 614 + 17};
constexpr POINT kWinLockOption = {36 + 75, 133 + 273 + 8 + 28 + 8 + 14};

std::wstring KeyboardFolder()
{
    wchar_t localAppData[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, localAppData);
    return std::wstring(localAppData) + L"\\Ivra\\5820 QX\\";
}

std::set<std::wstring> MacroFiles(const std::wstring& folder)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"*.mac").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.insert(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// The keyboard's macro list and files as they were before the bench, put back when it ends.
class MacroFolderGuard {
public:
    MacroFolderGuard() : m_folder(KeyboardFolder()), m_files(MacroFiles(m_folder))
    {
        const DWORD attributes = GetFileAttributesW((m_folder + L"macro.config").c_str());
        m_hadList = attributes != INVALID_FILE_ATTRIBUTES;
        if (m_hadList) m_list = bench::ReadTextFile(m_folder + L"macro.config");
    }
    ~MacroFolderGuard()
    {
        if (m_hadList) bench::WriteTextFile(m_folder + L"macro.config", m_list);
        else DeleteFileW((m_folder + L"macro.config").c_str());
        for (const std::wstring& name : MacroFiles(m_folder))
            if (m_files.count(name) == 0) DeleteFileW((m_folder + name).c_str());
    }
    MacroFolderGuard(const MacroFolderGuard&) = delete;
    MacroFolderGuard& operator=(const MacroFolderGuard&) = delete;

    // The large macro as the only one of the list; false when it cannot be written.
    bool PutLargeMacro(const std::string& macro)
    {
        SHCreateDirectoryExW(nullptr, m_folder.c_str(), nullptr);
        const std::string list = std::string("{\"MacroInfo\":[{\"Guid\":\"") + kMacroGuid + "\",\"MacroName\":\"large\"}]}";
        const std::string guid = kMacroGuid;
        return bench::WriteTextFile(m_folder + std::wstring(guid.begin(), guid.end()) + L".mac", macro) &&
               bench::WriteTextFile(m_folder + L"macro.config", list);
    }

private:
    std::wstring m_folder;
    std::set<std::wstring> m_files;
    bool m_hadList = false;
    std::string m_list;
};

void Report(const char* what, const Answers& answers)
{
    const double seconds = answers.worstSeconds;
    std::printf("  %-58s %6.2f s   (goal: at most %.1f s)%s\n", what, seconds, kGoalSeconds,
                seconds > kGoalSeconds ? "  OVER" : "");
}

void ReportMeanAndWorst(const char* what, const Answers& answers)
{
    const double worstMs = answers.worstSeconds * 1000;
    const bool over = answers.meanMs > kSleepingMeanGoalMs || worstMs > kSleepingWorstGoalMs;
    std::printf("  %-58s mean %5.1f ms, worst %4.0f ms   (goal: at most %.0f and %.0f ms)%s\n", what, answers.meanMs,
                worstMs, kSleepingMeanGoalMs, kSleepingWorstGoalMs, over ? "  OVER" : "");
}

// A visible window of the class owned by the process; null when none came within the time.
HWND WaitForDialog(DWORD processId, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < deadline) {
        for (HWND found = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); found != nullptr;
             found = FindWindowExW(nullptr, found, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == processId && IsWindowVisible(found)) return found;
        }
        Sleep(50);
    }
    return nullptr;
}

// Chooses the file in the open dialog: its file name box (the combo box cmb13, or the edit edt1 of the older
// dialog) gets the path, then the dialog its OK. False when the dialog has neither.
bool ChooseFile(HWND dialog, const std::wstring& path)
{
    constexpr int kFileNameCombo = 0x47C;
    constexpr int kFileNameEdit = 0x480;
    HWND name = nullptr;
    for (int tries = 0; name == nullptr && tries < 50; ++tries) {
        name = GetDlgItem(dialog, kFileNameCombo);
        if (name == nullptr) name = GetDlgItem(dialog, kFileNameEdit);
        if (name == nullptr) Sleep(100);
    }
    if (name == nullptr) return false;
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return true;
}

// The keyboard's large macro shown and imported, then both devices silent. Returns the bench's exit code.
int MeasureMacroAndSilentDevices(DWORD idleSeconds)
{
    MacroFolderGuard macros;
    const std::string macro = bench::MacroFileText(kMacroEvents, kMacroGuid);
    if (!macros.PutLargeMacro(macro)) {
        std::printf("UI stalls: not measured (the macro could not be written to the keyboard's folder)\n");
        return 1;
    }
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring importPath = std::wstring(temp) + L"kestro-bench-large.mac";
    bench::WriteTextFile(importPath, macro);

    ForgetSelectedDevice();  // the first device's page, the keyboard's
    const ProgramUnderBench program("UI stalls");
    const HWND window = program.Window();
    if (window == nullptr) return program.ExitCodeWhenNotStarted();
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    Sleep(5000);  // the devices connect and are read
    StallWatch watch(window);
    std::printf("longest time the main window took to answer WM_NULL:\n");

    Sleep(1000);
    Report("nothing touched, devices answering (5 s)", (Sleep(5000), watch.Take()));

    ClickAt(window, kMacroTab);
    Sleep(2000);
    watch.Take();
    ClickAt(window, kFirstMacroName);
    Sleep(8000);
    Report("showing a macro of 8,100 actions", watch.Take());

    ClickAt(window, kImportButton);
    const HWND dialog = WaitForDialog(processId, 10000);
    if (dialog == nullptr || !ChooseFile(dialog, importPath)) {
        std::printf("  importing a macro of 8,100 actions: not measured (no file dialog)\n");
    } else {
        watch.Take();
        Sleep(8000);
        Report("importing a macro of 8,100 actions", watch.Take());
    }
    DeleteFileW(importPath.c_str());

    ClickAt(window, kKeyTab);
    Sleep(2000);
    for (const char* product : {"keyboard", "mouse"})
        program.Simulator().control(std::string("fault ") + product + " noreply");
    watch.Take();
    Sleep(idleSeconds * 1000);
    char heading[96];
    std::snprintf(heading, sizeof heading, "devices stop answering, nothing touched (%lu s)",
                  static_cast<unsigned long>(idleSeconds));
    Report(heading, watch.Take());
    ClickAt(window, kWinLockOption);
    Sleep(8000);
    Report("devices not answering, one click that writes to the keyboard", watch.Take());
    if (watch.WindowGone()) std::printf("  the main window went away during the bench\n");
    return 0;
}

// One wireless mouse, reached only through its receiver, streaming its music light; it falls asleep.
int MeasureSleepingStreamedMouse(DWORD sleepSeconds)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring devices = std::wstring(temp) + L"kestro-bench-sleeping-mouse.txt";
    bench::WriteTextFile(devices, std::string("add mouse mouse cableplugged=0\npoke mouse settings 1 ") +
                                      kStreamedMouseMode + "\n");
    ForgetSelectedDevice();
    const ProgramUnderBench program("UI stalls, sleeping mouse", L"--empty --config \"" + devices + L"\"");
    DeleteFileW(devices.c_str());
    const HWND window = program.Window();
    if (window == nullptr) return program.ExitCodeWhenNotStarted();
    const sim::SimhidProcess& simulator = program.Simulator();
    Sleep(5000);  // the mouse connects and is read
    StallWatch watch(window);
    std::printf("a wireless mouse streaming its music light falls asleep; the main window answering WM_NULL:\n");

    const long framesAwake = LightFrames(simulator, "mouse");
    Sleep(3000);
    std::printf("  %-58s %ld\n", "frames the mouse got while awake (3 s)", LightFrames(simulator, "mouse") - framesAwake);
    ReportMeanAndWorst("mouse awake (3 s)", watch.Take());

    simulator.control("link mouse off");
    char heading[96];
    std::snprintf(heading, sizeof heading, "mouse asleep, window shown (%lu s)", static_cast<unsigned long>(sleepSeconds));
    Sleep(sleepSeconds * 1000);
    ReportMeanAndWorst(heading, watch.Take());
    ShowWindow(window, SW_MINIMIZE);
    Sleep(1000);
    watch.Take();
    std::snprintf(heading, sizeof heading, "mouse asleep, window minimised (%lu s)",
                  static_cast<unsigned long>(sleepSeconds));
    Sleep(sleepSeconds * 1000);
    ReportMeanAndWorst(heading, watch.Take());
    ShowWindow(window, SW_RESTORE);

    simulator.control("link mouse on");
    Sleep(2000);  // the next try of a frame comes within a second
    const long framesWoken = LightFrames(simulator, "mouse");
    Sleep(3000);
    std::printf("  %-58s %ld\n", "frames the mouse got once awake again (3 s)",
                LightFrames(simulator, "mouse") - framesWoken);
    if (watch.WindowGone()) std::printf("  the main window went away during the bench\n");
    return 0;
}

}  // namespace

int wmain()
{
    const DWORD idleSeconds = SecondsSetting(L"KESTRO_STALL_SECONDS", 40);
    const int result = MeasureMacroAndSilentDevices(idleSeconds);
    if (result != 0) return result;
    return MeasureSleepingStreamedMouse(std::max<DWORD>(1, idleSeconds / 2));
}
