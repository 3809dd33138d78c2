// Software lighting as the keyboard receives it: Kestro.exe is started with simhid.exe offering one
// keyboard by cable, a game's companion message switches the keyboard to a light mode the program computes
// and streams (music, else audio colour), and the simulator counts the light frames that reach the keyboard.
// Prints frames per second beside the goal of one frame per 10 ms cable tick.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_FPS_SECONDS changes the length of the measurement (10 s).
#include "ProgramUnderBench.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace benchprogram;

namespace {

constexpr int kMusicMode = 29;
constexpr int kAudioColourMode = 30;
// "Game_Start" switches and starts a run; "Game_End" only switches. The program returns to the keyboard's own
// mode five seconds after the last one, so the switch is repeated well within that.
constexpr WPARAM kRunStart = 0;
constexpr WPARAM kSwitchOnly = 1;
constexpr DWORD kRepeatMs = 2000;

// Switches the keyboard to the first streaming mode its list offers; 0 when frames do not start to come.
int StartStreaming(HWND window, UINT gameStart, const sim::SimhidProcess& simulator)
{
    for (int mode : {kMusicMode, kAudioColourMode}) {
        const long before = KeyboardLightFrames(simulator);
        PostMessageW(window, gameStart, kRunStart, mode);
        Sleep(1500);
        if (KeyboardLightFrames(simulator) > before + 10) return mode;
    }
    return 0;
}

}  // namespace

int wmain()
{
    const DWORD seconds = SecondsSetting(L"KESTRO_FPS_SECONDS", 10);
    const ProgramUnderBench program("software light frames", L"--empty", "add keyboard keyboard receiver=0");
    const HWND window = program.Window();
    if (window == nullptr) return program.ExitCodeWhenNotStarted();

    const sim::SimhidProcess& simulator = program.Simulator();
    const UINT gameStart = RegisterWindowMessageW(L"Game_Start");
    Sleep(5000);  // the keyboard connects and is read
    const int mode = StartStreaming(window, gameStart, simulator);
    if (mode == 0) {
        std::printf("software light frames: not measured (the keyboard took no streaming light mode)\n");
        return 1;
    }
    const long before = KeyboardLightFrames(simulator);
    const DWORD started = GetTickCount();
    while (GetTickCount() - started < seconds * 1000) {
        PostMessageW(window, gameStart, kSwitchOnly, mode);
        Sleep(kRepeatMs);
    }
    const double elapsed = (GetTickCount() - started) / 1000.0;
    const long frames = KeyboardLightFrames(simulator) - before;
    std::printf("software light frames at the simulated keyboard (mode %d, cable): %.1f per second"
                "   (goal: 100 per second)\n",
                mode, frames / elapsed);
    return 0;
}
