// Software lighting as the keyboard receives it: Kestro.exe is started with simhid.exe offering one
// keyboard by cable, a game's companion message switches the keyboard to a light mode the program computes
// and streams (music, else audio colour), and the simulator counts the light frames that reach the keyboard.
// Prints frames per second beside the goal of one frame per 10 ms cable tick, and where the frames that
// missed their tick went: from the simulator's trace, each gap between frame starts longer than a tick and a
// half, split by whether the keyboard received another command in it (the mode switches, which the frames
// wait for) or nothing (the frame timer itself came late).
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_FPS_SECONDS changes the length of the measurement (10 s).
#include "ProgramUnderBench.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace benchprogram;

namespace {

constexpr int kMusicMode = 29;
constexpr int kAudioColourMode = 30;
// "Game_Start" switches and starts a run; "Game_End" only switches. The program returns to the keyboard's own
// mode five seconds after the last one, so the switch is repeated well within that.
constexpr WPARAM kRunStart = 0;
constexpr WPARAM kSwitchOnly = 1;
constexpr DWORD kRepeatMs = 2000;
constexpr double kTickMs = 10.0;
constexpr int kLightFrameCommand = 0x12;

// One write the keyboard received: when, its command byte and its offset (trace bytes: report id, two bytes,
// command, length, offset low and high).
struct KeyboardWrite {
    double ms;
    int command;
    int offset;
};

int HexByte(const std::string& hex, size_t index)
{
    return index * 2 + 2 <= hex.size() ? std::stoi(hex.substr(index * 2, 2), nullptr, 16) : -1;
}

std::vector<KeyboardWrite> KeyboardWrites(const sim::SimhidProcess& simulator)
{
    std::vector<KeyboardWrite> writes;
    std::string trace = simulator.control("trace device=keyboard");
    if (trace.rfind("ok ", 0) == 0) trace.erase(0, 3);
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string sequence, device, interfaceIndex, event, error, bytes;
        double ms = 0;
        if (!(fields >> sequence >> ms >> device >> interfaceIndex >> event >> error >> bytes) || event != "write")
            continue;
        writes.push_back({ms, HexByte(bytes, 3), HexByte(bytes, 5) | (HexByte(bytes, 6) << 8)});
    }
    return writes;
}

// The frames that missed their tick, by what the keyboard received meanwhile; a timer that came late may come
// early next, so the frames missing over the whole trace can be fewer than those that missed their tick.
void ReportLateFrames(const std::vector<KeyboardWrite>& writes)
{
    int frames = 0, gaps = 0, missedBesideCommands = 0, missedAlone = 0, commands = 0;
    double first = -1, previous = -1;
    bool commandSeen = false;
    for (const KeyboardWrite& write : writes) {
        if (write.command != kLightFrameCommand) {
            commandSeen = true;
            ++commands;
            continue;
        }
        if (write.offset != 0) continue;
        ++frames;
        if (first < 0) first = write.ms;
        if (previous >= 0 && write.ms - previous > 1.5 * kTickMs) {
            ++gaps;
            const int missed = static_cast<int>((write.ms - previous) / kTickMs + 0.5) - 1;
            (commandSeen ? missedBesideCommands : missedAlone) += missed;
        }
        previous = write.ms;
        commandSeen = false;
    }
    if (frames < 2) return;
    const int missing = static_cast<int>((previous - first) / kTickMs + 0.5) + 1 - frames;
    std::printf("  frames missing against one per tick: %d; ticks missed in %d gaps of more than %.0f ms: %d beside "
                "the %d other commands the keyboard received (mode switches), %d with nothing else on the bus (the "
                "frame timer late)\n",
                missing, gaps, 1.5 * kTickMs, missedBesideCommands, commands, missedAlone);
}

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
    simulator.control("cleartrace");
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
    ReportLateFrames(KeyboardWrites(simulator));
    return 0;
}
