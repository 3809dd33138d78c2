// Kestro.exe against simhid.exe: a mouse plugged in gets its device tab shown and selected and its profile
// file written in the per-user data folder, and once it is unplugged its tab is gone, so the next device
// plugged in becomes the selected one.
#include "ProgramProcess.h"
#include "SimulatorControl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-arrival";
constexpr int kT4416 = 7;
constexpr int k5820QX = 5;

bool Control(const std::wstring& command) { return e2e::Control(kPipe, command); }

TEST(KestroDeviceArrival, PluggedMouseShowsItsTabAndWritesItsProfileAndUnpluggedMouseLosesIt)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    ASSERT_NE(nullptr, StartKestro(kestro, kPipe));

    const FILETIME plugged = FileTimeNow();
    ASSERT_TRUE(Control(L"add mouse mouse model=7 receiver=0"));
    // Shown and selected: the selected device becomes the mouse's model.
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 10000));
    // Connected: the page read the mouse and wrote its profile file.
    EXPECT_TRUE(WaitForProfileWrite(DeviceDataFolder(L"T4416"), plugged, 10000));

    ASSERT_TRUE(Control(L"unplug mouse"));
    Sleep(1000);
    ASSERT_TRUE(Control(L"add keyboard keyboard model=5 receiver=0"));
    // A new device is selected only when no tab is visible: the mouse's tab has gone.
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
}

}  // namespace
