// How long the window stops answering while a wireless mouse in use on its cable moves to its receiver: Kestro.exe
// is started with simhid.exe and one mouse, cable and receiver plugged; a thread of this bench sends the main
// window WM_NULL over and over, timing each answer. The cable is pulled three times, the mouse behind the
// receiver linked, asleep, and with a receiver that does not answer at all; the cable goes back in between.
// Prints the longest and the mean answer of each period beside the goal.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_SWITCH_SECONDS changes how long each pulled cable is watched (12 s).
#include "ProgramUnderBench.h"
#include "StallWatch.h"
#include "../support/MacroFiles.h"
#include "../../tests/e2e/KestroRegistry.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace benchprogram;

namespace {

constexpr double kWorstGoalMs = 200;
// The cable back in: the page moves to it and is read again.
constexpr DWORD kSettleMs = 6000;

struct ReceiverState {
    const char* what;
    const char* before;  // control command that puts the receiver in this state, empty for none
    const char* after;   // control command that ends it
};

const ReceiverState kStates[] = {
    {"cable pulled, mouse linked through its receiver", "", ""},
    {"cable pulled, mouse asleep (receiver: not linked)", "link mouse off", "link mouse on"},
    {"cable pulled, receiver does not answer", "fault mouse noreply via=receiver", "clearfaults mouse"},
};

void Report(const char* what, const Answers& answers) { ReportStalls(what, answers, kWorstGoalMs); }

}  // namespace

int wmain()
{
    const DWORD watchSeconds = SecondsSetting(L"KESTRO_SWITCH_SECONDS", 12);
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring devices = std::wstring(temp) + L"kestro-bench-link-switch.txt";
    bench::WriteTextFile(devices, "add mouse mouse\n");
    ForgetSelectedDevice();
    const ProgramUnderBench program("link switch stalls", L"--empty --config \"" + devices + L"\"");
    DeleteFileW(devices.c_str());
    const HWND window = program.Window();
    if (window == nullptr) return program.ExitCodeWhenNotStarted();
    const sim::SimhidProcess& simulator = program.Simulator();
    Sleep(5000);  // the mouse connects over its cable and is read
    StallWatch watch(window);
    std::printf("a wireless mouse moves from its cable to its receiver; the main window answering WM_NULL:\n");

    Sleep(3000);
    Report("on the cable, nothing touched (3 s)", watch.Take());
    for (const ReceiverState& state : kStates) {
        if (*state.before != '\0') simulator.control(state.before);
        Sleep(1000);
        watch.Take();
        simulator.control("unplug mouse");
        Sleep(watchSeconds * 1000);
        char heading[96];
        std::snprintf(heading, sizeof heading, "%s (%lu s)", state.what, static_cast<unsigned long>(watchSeconds));
        Report(heading, watch.Take());
        if (*state.after != '\0') simulator.control(state.after);
        simulator.control("plug mouse");
        Sleep(kSettleMs);
    }
    if (watch.WindowGone()) std::printf("  the main window went away during the bench\n");
    return 0;
}
