// Kestro.exe against simhid.exe: a mouse plugged in gets its device tab shown and selected and its profile
// file written in the per-user data folder, and once it is unplugged its tab is gone, so the next device
// plugged in becomes the selected one. A click on a device's tab shows that device's page, and with every
// device unplugged only the no-device view shows.
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "SimulatorTrace.h"
#include "UserInput.h"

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
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);

    const FILETIME plugged = FileTimeNow();
    ASSERT_TRUE(Control(L"add mouse mouse model=7 receiver=0"));
    // Shown and selected: the selected device becomes the mouse's model.
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 10000));
    // Connected: the page read the mouse and wrote its profile file.
    EXPECT_TRUE(WaitForProfileWrite(DeviceDataFolder(L"T4416"), plugged, 10000));

    ASSERT_TRUE(Control(L"unplug mouse"));
    ASSERT_TRUE(WaitFor([&] { return NoDeviceViewShows(window); }, 10000)) << "the mouse page stayed";
    ASSERT_TRUE(Control(L"add keyboard keyboard model=5 receiver=0"));
    // A new device is selected only when no tab is visible: the mouse's tab has gone.
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 10000));
}

// ---- what the window shows ----

// Client coordinates of the main window (skin main.xml, 1200 x 768). The row of device tabs (150 wide, 8
// apart) starts at (24, 68), each with its device's icon first. The device area below starts at (24, 125):
// the T4416 page draws its mouse, outlined in green, between 240 and 540 right of the page's left edge
// below its settings tabs (skin XML\DeviceXml\T4416.xml); the no-device view centres its two
// system-settings buttons (ScreenPixels.h).
POINT DeviceTab(int index) { return {24 + index * 158 + 24, 68 + 28}; }
constexpr int kMousePictureLeft = 24 + 240;
constexpr int kMousePictureRight = 24 + 540;
constexpr int kMousePictureMiddleY = 125 + 44 + 250;

// The battery panel shows a wireless device's charge as a green bar right of the tabs.
constexpr int kBatteryLeft = 1200 - 24 - 200;
constexpr int kBatteryY = 68 + 29;

bool GreenOnLine(HWND window, int left, int right, int y)
{
    for (int x = left; x < right; ++x) {
        const COLORREF c = PixelOf(window, {x, y});
        if (GetGValue(c) > GetRValue(c) + 60 && GetGValue(c) > GetBValue(c) + 60) return true;
    }
    return false;
}

// The mouse picture's green outline crosses the middle line of the picture.
bool MousePictureShows(HWND window)
{
    return GreenOnLine(window, kMousePictureLeft, kMousePictureRight, kMousePictureMiddleY);
}
bool BatteryShows(HWND window) { return GreenOnLine(window, kBatteryLeft, 1200 - 24, kBatteryY); }

TEST(KestroDeviceArrival, ClickingTheMouseTabInTheTitleAreaShowsTheMousePage)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PlugAndWaitForPage(kPipe, L"add keyboard keyboard model=5 receiver=0", k5820QX,
                                   DeviceDataFolder(L"5820 QX")));
    const FILETIME plugged = FileTimeNow();
    ASSERT_TRUE(Control(L"add mouse mouse model=7 receiver=0"));
    ASSERT_TRUE(WaitForProfileWrite(DeviceDataFolder(L"T4416"), plugged, 10000));
    ASSERT_TRUE(WaitForSelectedDevice(k5820QX, 0)) << "the keyboard's page stays in front";
    ASSERT_FALSE(MousePictureShows(window));

    ASSERT_TRUE(ClickIn(window, DeviceTab(1))) << "xdotool could not be started";
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 5000));
    EXPECT_TRUE(WaitFor([&] { return MousePictureShows(window); }, 5000)) << "the mouse page is not shown";

    ASSERT_TRUE(ClickIn(window, DeviceTab(0)));
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 5000));
    EXPECT_TRUE(WaitFor([&] { return !MousePictureShows(window); }, 5000)) << "the mouse page stayed";
}

TEST(KestroDeviceArrival, WithEveryDeviceUnpluggedOnlyTheNoDeviceViewShows)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PlugAndWaitForPage(kPipe, L"add mouse mouse model=7 receiver=0", kT4416, DeviceDataFolder(L"T4416")));
    ASSERT_TRUE(WaitFor([&] { return MousePictureShows(window) && BatteryShows(window); }, 5000));
    ASSERT_FALSE(NoDeviceViewShows(window));

    ASSERT_TRUE(Control(L"unplug mouse"));
    EXPECT_TRUE(WaitFor([&] { return NoDeviceViewShows(window); }, 10000))
        << "the no-device view does not show";
    EXPECT_FALSE(MousePictureShows(window)) << "the mouse page still shows";
    EXPECT_FALSE(BatteryShows(window)) << "the battery icon still shows";
}

// The shown mouse moves to its receiver while it sleeps: the window shows the keyboard, lit, and not the mouse's
// page without its tab; once the mouse wakes its tab is back beside the lit keyboard, and a click on it shows it.
TEST(KestroDeviceArrival, MouseAsleepOnItsReceiverLeavesNoPageWithoutItsTab)
{
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(PlugAndWaitForPage(kPipe, L"add mouse mouse model=7", kT4416, DeviceDataFolder(L"T4416")));
    const FILETIME plugged = FileTimeNow();
    ASSERT_TRUE(Control(L"add keyboard keyboard model=5 receiver=0"));
    ASSERT_TRUE(WaitForProfileWrite(DeviceDataFolder(L"5820 QX"), plugged, 10000));
    ASSERT_TRUE(WaitForSelectedDevice(kT4416, 0)) << "the mouse's page stays in front";
    ASSERT_TRUE(WaitFor([&] { return MousePictureShows(window); }, 5000));

    ASSERT_TRUE(Control(L"link mouse off"));
    ASSERT_TRUE(Control(L"unplug mouse"));
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 10000)) << "the keyboard was not shown";
    EXPECT_TRUE(WaitFor([&] { return !MousePictureShows(window); }, 5000)) << "the mouse page stayed";

    // The page's connect read, tried again every few seconds, reads the mouse once it answers, and the window
    // has handled what that read brought.
    const FILETIME woken = FileTimeNow();
    ASSERT_TRUE(Control(L"link mouse on"));
    ASSERT_TRUE(WaitForProfileWrite(DeviceDataFolder(L"T4416"), woken, 15000)) << "the waking mouse was not read";
    ASSERT_TRUE(WaitForIdle(window));
    ASSERT_TRUE(WaitForDrawn(window, 5000));
    EXPECT_TRUE(WaitForSelectedDevice(k5820QX, 0)) << "the waking mouse took the front from the lit keyboard";
    EXPECT_FALSE(MousePictureShows(window));
    ASSERT_TRUE(ClickIn(window, DeviceTab(1))) << "xdotool could not be started";
    EXPECT_TRUE(WaitForSelectedDevice(kT4416, 5000)) << "the mouse's tab did not come back";
    EXPECT_TRUE(WaitFor([&] { return MousePictureShows(window); }, 5000)) << "the mouse page is not shown";
}

// A cable mouse that answers nothing at its connect gets no page, and its profile is not written, until it
// answers; then its page is shown with what it holds, without a replug. (The ZE TRI is found without asking
// it anything: no other model shares its product id.)
TEST(KestroDeviceArrival, CableMouseSilentAtItsConnectIsShownOnceItAnswers)
{
    constexpr int kZeTri = 6;
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);
    const std::wstring folder = DeviceDataFolder(L"ZE TRI");
    const FILETIME plugged = FileTimeNow();
    ASSERT_TRUE(Control(L"add mouse mouse model=6 receiver=0 cableplugged=0"));
    ASSERT_TRUE(Control(L"fault mouse noreply"));
    TraceFollower cable(kPipe, L"mouse");
    ASSERT_TRUE(Control(L"plug mouse"));
    // Found, and its connect tried and tried again: the connect read begins a configuration, and the next
    // attempt first ends the one the unanswered attempt left open.
    ASSERT_TRUE(cable.Next([](const TraceEntry& e) { return e.IsFrame("write", 0x01); }, 20000)) << "never read";
    ASSERT_TRUE(cable.Next([](const TraceEntry& e) { return e.IsFrame("write", 0x02); }, 30000))
        << "the connect was not tried again";
    EXPECT_FALSE(WaitForProfileWrite(folder, plugged, 0)) << "written from reads that failed";
    EXPECT_TRUE(NoDeviceViewShows(window)) << "a page shows for a device that did not answer";

    ASSERT_TRUE(Control(L"clearfaults mouse"));
    EXPECT_TRUE(WaitForProfileWrite(folder, plugged, 40000)) << "not read once it answered";
    EXPECT_TRUE(WaitForSelectedDevice(kZeTri, 10000));
    EXPECT_TRUE(WaitFor([&] { return !NoDeviceViewShows(window); }, 5000))
        << "the mouse page is not shown";
}

}  // namespace
