// How long the window waits while a device's reads wait on the channel's worker: Kestro.exe is started with
// simhid.exe, and a thread of this bench sends the main window WM_NULL over and over, timing each answer.
// Rows: a wireless mouse in use on its receiver, the receiver silent or every reply 1,900 ms late, when its
// cable is plugged (the page moves to the cable); a DPI stage clicked on that mouse while its silent receiver
// keeps the worker waiting; a keyboard answering 100 ms late going back from a software light effect to its
// own (device) effect.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder.
#include "ProgramUnderBench.h"
#include "StallWatch.h"
#include "../support/MacroFiles.h"
#include "../../tests/e2e/KestroRegistry.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace benchprogram;

namespace {

constexpr double kSwitchGoalMs = 200;
constexpr double kClickGoalMs = 2500;       // the user's write to a silent device: one attempt
constexpr double kLightReturnGoalMs = 400;  // the keyboard's own three exchanges, 100 ms late each
constexpr DWORD kMouseModel = 7;            // T4416
constexpr DWORD kKeyboardModel = 5;         // 5820 QX

// Where the mouse page's DPI tab and second stage are drawn, in the main window's client area.
constexpr POINT kDpiTab = {24 + 144 + 70, 125 + 18};
constexpr POINT kStage2 = {24 + 20 + 2 * 96 + 44, 125 + 84};

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + name;
}

bool WaitUntil(DWORD timeoutMs, const std::function<bool()>& done)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

std::unique_ptr<ProgramUnderBench> StartWith(const char* figure, const char* devices)
{
    const std::wstring config = TempFile(L"kestro-bench-worker-wait.txt");
    bench::WriteTextFile(config, devices);
    ForgetSelectedDevice();
    auto program = std::make_unique<ProgramUnderBench>(figure, L"--empty --config \"" + config + L"\"");
    DeleteFileW(config.c_str());
    return program;
}

// The mouse in use on its receiver: read over its cable, then the cable pulled and the page moved.
bool MouseOnItsReceiver(const ProgramUnderBench& program)
{
    if (!WaitUntil(30000, [] { return SelectedDeviceIndex() == kMouseModel; })) return false;
    Sleep(3000);
    program.Simulator().control("unplug mouse");
    Sleep(6000);  // moved to the receiver and read there
    return true;
}

void RunCablePluggedBehindAReceiverThatKeepsTheWorkerWaiting(const char* receiverState, const char* fault)
{
    const auto program = StartWith("cable plugged", "add mouse mouse model=7\n");
    const HWND window = program->Window();
    if (window == nullptr || !MouseOnItsReceiver(*program)) {
        std::printf("  %s: the mouse page was not shown\n", receiverState);
        return;
    }
    program->Simulator().control(fault);
    Sleep(4000);  // the page's battery and presence reads wait on the receiver
    StallWatch watch(window);
    watch.Take();
    program->Simulator().control("plug mouse");
    Sleep(8000);
    char heading[128];
    std::snprintf(heading, sizeof heading, "mouse on its receiver (%s), its cable plugged (8 s)", receiverState);
    ReportStalls(heading, watch.Take(), kSwitchGoalMs);
}

void RunStageClickWhileTheWorkerWaits()
{
    const auto program = StartWith("stage click", "add mouse mouse model=7\n");
    const HWND window = program->Window();
    if (window == nullptr || !MouseOnItsReceiver(*program)) {
        std::printf("  stage click: the mouse page was not shown\n");
        return;
    }
    ClickAt(window, kDpiTab);
    Sleep(1000);
    program->Simulator().control("fault mouse noreply via=receiver");
    // The page's presence or battery read has seen an attempt go unanswered and waits on the next; the read is
    // not yet judged unanswered (which would take the page from the screen).
    Sleep(8000);
    StallWatch watch(window);
    watch.Take();
    ClickAt(window, kStage2);
    Sleep(8000);
    ReportStalls("a DPI stage clicked while the worker waits on the silent receiver (8 s)", watch.Take(), kClickGoalMs);
}

void RunKeyboardBackToItsOwnEffect()
{
    const auto program = StartWith("light return", "add keyboard keyboard model=5 receiver=0\n");
    const HWND window = program->Window();
    if (window == nullptr || !WaitUntil(30000, [] { return SelectedDeviceIndex() == kKeyboardModel; })) {
        std::printf("  light return: the keyboard page was not shown\n");
        return;
    }
    Sleep(3000);
    const sim::SimhidProcess& simulator = program->Simulator();
    simulator.control("delay keyboard 100");
    // A game's companion switches the keyboard to a computed (streamed) effect; five seconds after the last
    // switch the program gives the keyboard back its own effect: begin, the settings block, end.
    const UINT gameStart = RegisterWindowMessageW(L"Game_Start");
    constexpr int kMusicMode = 29;
    PostMessageW(window, gameStart, 0, kMusicMode);
    Sleep(2000);
    StallWatch watch(window);
    watch.Take();
    Sleep(8000);
    ReportStalls("keyboard 100 ms late, back from a streamed effect to its own (8 s)", watch.Take(),
                 kLightReturnGoalMs);
}

}  // namespace

int wmain()
{
    std::printf("device reads waiting on the channel's worker; the main window answering WM_NULL:\n");
    RunCablePluggedBehindAReceiverThatKeepsTheWorkerWaiting("receiver silent", "fault mouse noreply via=receiver");
    RunCablePluggedBehindAReceiverThatKeepsTheWorkerWaiting("every reply 1,900 ms late", "delay mouse 1900");
    RunStageClickWhileTheWorkerWaits();
    RunKeyboardBackToItsOwnEffect();
    return 0;
}
