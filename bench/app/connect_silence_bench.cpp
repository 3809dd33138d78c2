// How long the window stops answering while a device does not answer its connect: Kestro.exe is started with
// simhid.exe and one device that is silent from the start (a receiver mouse that answers only its receiver's link
// test, the same with writes that never complete, a cable mouse, a cable keyboard); a thread of this bench sends
// the main window WM_NULL over and over, timing each answer. The mouse is a ZE TRI, which discovery finds without
// asking it anything (no other model shares its product id). After the silent period the device answers again and
// the bench watches for a few seconds more, while the page reads it. Prints the longest and the mean answer of
// each period beside the goal.
//
// KESTRO_SIMHID names simhid.exe; Kestro.exe is taken from KESTRO_DIST_DIR or the current folder;
// KESTRO_SILENCE_SECONDS changes how long each silent device is watched (60 s).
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
// Long enough for the longest probe pause of a silent device to run out and the connect to be tried again.
constexpr DWORD kAnsweringAgainMs = 40000;

struct SilentDevice {
    const char* what;
    const char* devices;  // the simulator's set-up: the device and its fault
    const char* product;  // whose faults end after the silent period
};

const SilentDevice kDevices[] = {
    {"receiver mouse answering only the link test",
     "add mouse mouse model=6 cableplugged=0\nfault mouse noreply spare=aa\n", "mouse"},
    {"receiver mouse whose writes never complete",
     "add mouse mouse model=6 cableplugged=0\nfault mouse stall spare=aa\n", "mouse"},
    {"cable mouse silent from discovery on", "add mouse mouse model=6 receiverplugged=0\nfault mouse noreply\n",
     "mouse"},
    {"cable keyboard silent from discovery on", "add keyboard keyboard receiverplugged=0\nfault keyboard noreply\n",
     "keyboard"},
};

void Report(const char* what, const Answers& answers) { ReportStalls(what, answers, kWorstGoalMs); }

void Watch(const SilentDevice& device, DWORD silentSeconds)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring config = std::wstring(temp) + L"kestro-bench-connect-silence.txt";
    bench::WriteTextFile(config, device.devices);
    ForgetSelectedDevice();
    const ProgramUnderBench program("connect silence stalls", L"--empty --config \"" + config + L"\"");
    DeleteFileW(config.c_str());
    const HWND window = program.Window();
    if (window == nullptr) {
        std::printf("  %s: Kestro did not start\n", device.what);
        return;
    }
    StallWatch watch(window);
    Sleep(silentSeconds * 1000);
    char heading[120];
    std::snprintf(heading, sizeof heading, "%s (%lu s)", device.what, static_cast<unsigned long>(silentSeconds));
    Report(heading, watch.Take());
    program.Simulator().control(std::string("clearfaults ") + device.product);
    Sleep(kAnsweringAgainMs);
    Report("  then answering again, read and shown (40 s)", watch.Take());
    if (watch.WindowGone()) std::printf("  the main window went away during the bench\n");
}

}  // namespace

int wmain()
{
    const DWORD silentSeconds = SecondsSetting(L"KESTRO_SILENCE_SECONDS", 60);
    std::printf("a device silent at its connect; the main window answering WM_NULL:\n");
    for (const SilentDevice& device : kDevices) Watch(device, silentSeconds);
    return 0;
}
