// The device tab's timers: what each firing calls on the page and how it re-arms, on a cable and through a
// receiver whose device comes and goes.
#include "FakeDevicePage.h"
#include "FireTabTimer.h"
#include "PresenceRecorder.h"

#include "link/LightOutputIdle.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

constexpr int kModel = 7;

// A hidden window whose messages go to its paint manager, as the main window's do.
class ManagedWindow {
public:
    ManagedWindow()
    {
        static const ATOM windowClass = [] {
            WNDCLASSW description = {};
            description.lpfnWndProc = &ManagedWindow::Procedure;
            description.hInstance = ::GetModuleHandleW(nullptr);
            description.lpszClassName = L"DeviceTabTestWindow";
            return ::RegisterClassW(&description);
        }();
        window = ::CreateWindowExW(0, MAKEINTATOM(windowClass), L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&manager));
        manager.Init(window);
    }
    ~ManagedWindow()
    {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        ::DestroyWindow(window);
    }
    // Runs what was posted to the window.
    void Pump()
    {
        MSG message;
        while (::PeekMessageW(&message, window, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }

    HWND window = nullptr;
    DuiLib::CPaintManagerUI manager;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* manager = reinterpret_cast<DuiLib::CPaintManagerUI*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        LRESULT result = 0;
        if (manager != nullptr && manager->MessageHandler(message, wParam, lParam, result)) return result;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
};

class DeviceTabTimerTest : public ::testing::Test {
protected:
    DeviceTabTimerTest()
    {
        page.SetModelIndex(kModel);
        page.SetMainWindow(presence.Handle());
        tab.SetTimerHooks([this](UINT id, UINT ms) {
                              armed[id] = ms;
                              ++armings;
                          },
                          [this](UINT id) {
                              killed.push_back(id);
                              armed.erase(id);
                          });
        tab.BindDevice(&page);
    }

    // Fires an armed timer as the UI library would: again while it awaits the device's answer.
    void Fire(UINT id)
    {
        ASSERT_TRUE(armed.count(id)) << "timer " << id << " is not armed";
        FireTabTimer(tab, id);
    }
    // A cable device connected, whose page's light thread says nothing uses the LED values.
    void ConnectByCableWithUnusedLeds()
    {
        page.Link(DeviceCommandChannel::kWiredMode, true);
        tab.StartConnectTimer();
        Fire(TIMER_DEVICE_CONNECT);
        LightOutputIdle::Mark(page.CommandChannel(), true);
    }
    bool IsArmed(UINT id, UINT ms) const
    {
        auto it = armed.find(id);
        return it != armed.end() && it->second == ms;
    }

    FakeDevicePage page;
    CDeviceOptionUI tab;
    PresenceRecorder presence;
    std::map<UINT, UINT> armed;
    std::vector<UINT> killed;
    int armings = 0;
};

TEST_F(DeviceTabTimerTest, BindingTellsThePageItsTab)
{
    EXPECT_EQ(&tab, page.GetDeviceOption());
    EXPECT_EQ(&page, tab.GetDevice());
}

TEST_F(DeviceTabTimerTest, CableDeviceConnectsThenRunsLightFramesAndBatteryQueries)
{
    page.SetBatteryCapable(true);
    page.Link(DeviceCommandChannel::kWiredMode, true);
    tab.StartConnectTimer();
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_CONNECT, kConnectMs));

    Fire(TIMER_DEVICE_CONNECT);
    EXPECT_EQ(1, page.connects);
    EXPECT_EQ(0, page.linkTests);  // a cable is never link-tested
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs));
    EXPECT_FALSE(armed.count(TIMER_WIRELESS_PRESENCE));
    EXPECT_FALSE(armed.count(TIMER_DEVICE_CONNECT));

    for (int i = 0; i < 3; ++i) {
        Fire(TIMER_LIGHT_FRAME);
        EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));
    }
    EXPECT_EQ(3, page.lightFrames);
    Fire(TIMER_DEVICE_BATTERY);
    EXPECT_EQ(1, page.powerQueries);
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kBatteryMs));
    EXPECT_TRUE(presence.reports.empty());
}

// While the page's light thread says nothing uses the LED values, frames stop and the timer only looks again
// every 100 ms; they come back at the cable's cadence once the values are used again.
TEST_F(DeviceTabTimerTest, UnusedLightOutputSlowsTheFrameTimerAndSendsNoFrame)
{
    ConnectByCableWithUnusedLeds();
    Fire(TIMER_LIGHT_FRAME);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(0, page.lightFrames);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kUnusedLightFrameMs));

    LightOutputIdle::Mark(page.CommandChannel(), false);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(1, page.lightFrames);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));
}

// The light frame ticks every 10 ms: once it runs at its steady period it is neither killed nor armed again.
// Hidden to the tray or minimised with nothing using the LED values, the window stops the frame timer; shown
// again, the frames start at once.
TEST_F(DeviceTabTimerTest, HiddenWindowStopsUnusedFramesUntilItIsShownAgain)
{
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    DuiLib::CPaintManagerUI manager;
    manager.Init(window);
    tab.SetManager(&manager, nullptr, false);
    page.Link(DeviceCommandChannel::kWiredMode, true);
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);

    LightOutputIdle::Mark(page.CommandChannel(), true);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME)) << "nobody looks: the timer is not armed again";

    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    tab.ResumeLightFrames();
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs)) << "shown again: the frames start at once";
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kUnusedLightFrameMs)) << "shown, the unused cadence stays as it was";
    LightOutputIdle::Mark(page.CommandChannel(), false);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(1, page.lightFrames);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));

    tab.SetManager(nullptr, nullptr, false);
    ::DestroyWindow(window);
}

// Another thread (a device's notification thread applying a streamed mode) asks for the frames while the window
// is hidden: they start at once on the window's thread, not when the window is next shown; and a request that
// comes just before the frames would stop keeps them from stopping.
TEST_F(DeviceTabTimerTest, FramesAskedForFromAnotherThreadStartOnTheWindowsThreadAtOnce)
{
    ManagedWindow window;
    ASSERT_NE(nullptr, window.window);
    tab.SetManager(&window.manager, nullptr, false);
    ConnectByCableWithUnusedLeds();
    Fire(TIMER_LIGHT_FRAME);
    ASSERT_FALSE(armed.count(TIMER_LIGHT_FRAME)) << "hidden and unused: the frames stop";

    std::thread([this] { tab.ResumeLightFrames(); }).join();
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME)) << "the timers are the window thread's to arm";
    window.Pump();
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));

    // Asked while the frames still run: the next firing that finds them unused goes on slowly instead of
    // stopping them.
    std::thread([this] { tab.ResumeLightFrames(); }).join();
    window.Pump();
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME)) << "with no request left, the frames stop";

    tab.SetManager(nullptr, nullptr, false);
    LightOutputIdle::Mark(page.CommandChannel(), false);
}

// With the window shown, frames that slowed because nothing used the LED values come at once when the page is
// used again (it became the current page, its mode changed).
TEST_F(DeviceTabTimerTest, SlowedFramesComeAtOnceWhenAskedFor)
{
    ConnectByCableWithUnusedLeds();
    Fire(TIMER_LIGHT_FRAME);
    ASSERT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kUnusedLightFrameMs));
    LightOutputIdle::Mark(page.CommandChannel(), false);
    tab.ResumeLightFrames();
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(1, page.lightFrames);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));
    tab.ResumeLightFrames();  // at the steady cadence there is nothing to hurry
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));
}

TEST_F(DeviceTabTimerTest, SteadyLightFrameTimerKeepsRunningWithoutBeingArmedAgain)
{
    page.Link(DeviceCommandChannel::kWiredMode, true);
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);
    Fire(TIMER_LIGHT_FRAME);  // from the first delay to the steady period
    ASSERT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kWiredLightFrameMs));
    killed.clear();
    const int armedBefore = armings;
    for (int i = 0; i < 5; ++i) Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(6, page.lightFrames);
    EXPECT_EQ(armedBefore, armings);
    EXPECT_TRUE(killed.empty());

    // A closed channel still ends the cadence.
    page.CommandChannel().SetConnected(false);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_EQ(std::vector<UINT>{TIMER_LIGHT_FRAME}, killed);
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME));
}

TEST_F(DeviceTabTimerTest, DeviceWithoutBatteryGetsNoBatteryTimer)
{
    for (bool battery : {false, true}) {
        SCOPED_TRACE(battery ? "with battery" : "without battery");
        armed.clear();
        page.SetBatteryCapable(battery);
        page.Link(DeviceCommandChannel::kWiredMode, true);
        tab.StartConnectTimer();
        Fire(TIMER_DEVICE_CONNECT);
        // The connect ran and armed the device's timers; the battery query only for a device with a battery.
        EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
        EXPECT_EQ(battery, IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs));
    }
    EXPECT_EQ(2, page.connects);
}

TEST_F(DeviceTabTimerTest, ReceiverWhoseDeviceIsOffRetriesUntilItIsSwitchedOn)
{
    page.SetBatteryCapable(true);
    page.Link(DeviceCommandChannel::kReceiverMode, true);
    page.online = false;
    tab.SetVisible(false);  // a receiver's tab stays hidden at arrival
    tab.StartConnectTimer();

    for (int i = 0; i < 2; ++i) {
        Fire(TIMER_DEVICE_CONNECT);
        EXPECT_TRUE(IsArmed(TIMER_DEVICE_CONNECT, kConnectRetryMs));
    }
    EXPECT_EQ(0, page.connects);
    EXPECT_TRUE(presence.reports.empty());
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME));

    page.online = true;
    Fire(TIMER_DEVICE_CONNECT);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 1}}), presence.reports);
    EXPECT_EQ(0, presence.unmarked);
    EXPECT_EQ(1, page.connects);
    EXPECT_TRUE(tab.IsLinked());
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs));
    EXPECT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kFirstPresenceMs));
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kReceiverLightFrameMs));
}

// A device whose connect read went unanswered, by cable or behind a receiver that answers the link test: its
// tab goes (the main window is told while the tab still shows, so that it can switch away), no timer works with
// the device, and the connect is tried again until the whole read comes; then the tab is back.
TEST_F(DeviceTabTimerTest, ConnectReadLeftUnansweredKeepsTheTabAwayUntilTheWholeReadComes)
{
    for (int mode : {DeviceCommandChannel::kWiredMode, DeviceCommandChannel::kReceiverMode}) {
        SCOPED_TRACE(mode == DeviceCommandChannel::kWiredMode ? "cable" : "receiver");
        armed.clear();
        presence.reports.clear();
        page.connects = 0;
        page.SetBatteryCapable(true);
        page.Link(mode, true);
        tab.SetVisible(true);  // shown at arrival, or by an earlier connect
        page.connectUnanswered = true;
        tab.StartConnectTimer();
        page.connectReads = 0;
        for (int i = 0; i < 2; ++i) {
            Fire(TIMER_DEVICE_CONNECT);
            EXPECT_TRUE(IsArmed(TIMER_DEVICE_CONNECT, kConnectRetryMs));
        }
        EXPECT_EQ(2, page.connectReads.load());
        EXPECT_EQ(0, page.connects) << "nothing of a read that did not complete is taken";
        EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 0}}), presence.reports);
        EXPECT_FALSE(tab.IsTabVisible());
        EXPECT_FALSE(tab.IsLinked());
        for (UINT timer : {TIMER_LIGHT_FRAME, TIMER_DEVICE_BATTERY, TIMER_WIRELESS_PRESENCE})
            EXPECT_FALSE(armed.count(timer)) << timer;

        page.connectUnanswered = false;
        Fire(TIMER_DEVICE_CONNECT);
        EXPECT_EQ(1, page.connects);
        EXPECT_TRUE(page.timerPaced["OnConnected"]);
        EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 0}, {kModel, 1}}), presence.reports);
        EXPECT_TRUE(tab.IsLinked());
        EXPECT_FALSE(armed.count(TIMER_DEVICE_CONNECT));
        EXPECT_TRUE(IsArmed(TIMER_LIGHT_FRAME, kFirstLightFrameMs));
        EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs));
        EXPECT_EQ(mode == DeviceCommandChannel::kReceiverMode, IsArmed(TIMER_WIRELESS_PRESENCE, kFirstPresenceMs));
        page.Link(mode, false);
    }
}

TEST_F(DeviceTabTimerTest, VisibleReceiverTabWithoutItsDeviceHidesAndReportsOnce)
{
    page.Link(DeviceCommandChannel::kReceiverMode, true);
    page.online = false;
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);
    Fire(TIMER_DEVICE_CONNECT);
    EXPECT_FALSE(tab.IsTabVisible());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 0}}), presence.reports);
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_CONNECT, kConnectRetryMs));
}

TEST_F(DeviceTabTimerTest, LinkedDeviceGoingOutOfRangeIsReportedWhileShownAndReadAgainOnReturn)
{
    page.SetBatteryCapable(true);
    page.Link(DeviceCommandChannel::kReceiverMode, true);
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);
    presence.reports.clear();
    page.powerQueries = 0;

    page.online = false;
    Fire(TIMER_WIRELESS_PRESENCE);
    Fire(TIMER_WIRELESS_PRESENCE);
    // Told while the tab is still shown, so that the main window can switch away from its page; a tab the
    // main window left in the row then hides itself.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 0}}), presence.reports);
    EXPECT_FALSE(tab.IsTabVisible());
    EXPECT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kPresenceMs));

    EXPECT_TRUE(page.timerPaced["OnConnected"]);
    EXPECT_TRUE(page.timerPaced["IsLinkOnline"]);

    page.online = true;
    presence.reports.clear();
    Fire(TIMER_WIRELESS_PRESENCE);
    EXPECT_EQ(2, page.connects);  // once at connect, once when the link came back
    EXPECT_TRUE(page.timerPaced["OnConnected"]) << "the device is read again, as at its connect";
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs));
    EXPECT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kFirstPresenceMs));
    Fire(TIMER_WIRELESS_PRESENCE);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{kModel, 1}, {kModel, 1}}), presence.reports);
    EXPECT_TRUE(IsArmed(TIMER_DEVICE_BATTERY, kFirstBatteryMs)) << "asked soon, while the tab is still hidden";
    Fire(TIMER_DEVICE_BATTERY);
    EXPECT_EQ(1, page.powerQueries);
    EXPECT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kPresenceMs));
}

// A request between two presence checks found the device away (a user's write the receiver refused): the
// next check treats the device as gone, so a device back by then is read again as at its connect, and the
// page stops showing what the device never took.
TEST_F(DeviceTabTimerTest, DeviceFoundAwayBetweenPresenceChecksIsReadAgainOnceItIsBack)
{
    struct Case {
        const char* name;
        bool foundAway;  // a request since the last check was answered "not linked"
        bool online;     // the device at the check
        int connects;    // reads as at its connect, the first one included
        std::vector<std::pair<int, int>> reports;
    };
    const Case cases[] = {
        {"found away, back at the check", true, true, 2, {}},
        {"found away, still away", true, false, 1, {{kModel, 0}}},
        {"never found away", false, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDevicePage device;
        device.SetModelIndex(kModel);
        device.SetMainWindow(presence.Handle());
        CDeviceOptionUI receiverTab;
        receiverTab.SetTimerHooks([this](UINT id, UINT ms) { armed[id] = ms; }, [this](UINT id) { armed.erase(id); });
        receiverTab.BindDevice(&device);
        device.Link(DeviceCommandChannel::kReceiverMode, true);
        receiverTab.StartConnectTimer();
        FireTabTimer(receiverTab, TIMER_DEVICE_CONNECT);
        presence.reports.clear();

        if (c.foundAway) device.CommandChannel().NoteNotLinked();
        device.online = c.online;
        FireTabTimer(receiverTab, TIMER_WIRELESS_PRESENCE);
        EXPECT_EQ(c.connects, device.connects);
        EXPECT_EQ(c.reports, presence.reports);
        EXPECT_EQ(c.online, receiverTab.IsTabVisible());
        device.CommandChannel().StopWorker();
    }
}

// A pulled receiver closes the channel and the main window hides the tab; a presence check already armed
// must not bring the tab back, whatever the page's own link test would say.
TEST_F(DeviceTabTimerTest, PulledReceiverIsNeverReportedPresentAgain)
{
    page.Link(DeviceCommandChannel::kReceiverMode, true);
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);
    ASSERT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kFirstPresenceMs));
    presence.reports.clear();

    page.Link(DeviceCommandChannel::kReceiverMode, false);
    tab.SetVisible(false);
    page.online = true;
    page.linkTests = 0;
    Fire(TIMER_WIRELESS_PRESENCE);
    EXPECT_TRUE(presence.reports.empty());
    EXPECT_EQ(0, page.linkTests);
    EXPECT_FALSE(tab.IsTabVisible());
    EXPECT_FALSE(armed.count(TIMER_WIRELESS_PRESENCE));
}

TEST_F(DeviceTabTimerTest, PresenceTimerIsArmedOnlyForAnOpenChannel)
{
    page.Link(DeviceCommandChannel::kReceiverMode, false);
    tab.StartPresenceTimer(kFirstPresenceMs);
    EXPECT_FALSE(armed.count(TIMER_WIRELESS_PRESENCE));
    page.Link(DeviceCommandChannel::kReceiverMode, true);
    tab.StartPresenceTimer(kFirstPresenceMs);
    EXPECT_TRUE(IsArmed(TIMER_WIRELESS_PRESENCE, kFirstPresenceMs));
}

// A closed channel has no device to read: the light cadence and the battery queries stop (the device's next
// arrival connects it again, which starts them).
TEST_F(DeviceTabTimerTest, ClosedChannelStopsTheLightCadenceAndTheBatteryQueries)
{
    page.SetBatteryCapable(true);
    page.Link(DeviceCommandChannel::kWiredMode, true);
    tab.StartConnectTimer();
    Fire(TIMER_DEVICE_CONNECT);
    page.CommandChannel().SetConnected(false);
    Fire(TIMER_LIGHT_FRAME);
    EXPECT_FALSE(armed.count(TIMER_LIGHT_FRAME));
    Fire(TIMER_DEVICE_BATTERY);
    EXPECT_FALSE(armed.count(TIMER_DEVICE_BATTERY));
    EXPECT_EQ(0, page.powerQueries);
}

// Each timer's slot runs as a device action of its own, at a timer's pace: none waits for a silent device
// longer than one brief exchange.
TEST_F(DeviceTabTimerTest, EachTimerKillsItselfAndCallsItsSlot)
{
    struct Case {
        UINT id;
        int FakeDevicePage::*counter;
        const char* slot;
        bool timerPaced;
    };
    const Case cases[] = {
        {TIMER_DEVICE_RESYNC, &FakeDevicePage::resyncs, "OnResync", true},
        {TIMER_DEVICE_SPARE_A, &FakeDevicePage::spareA, "OnSpareTimerA", true},
        {TIMER_DEVICE_SPARE_B, &FakeDevicePage::spareB, "OnSpareTimerB", true},
        {TIMER_LIGHT_FRAME, &FakeDevicePage::lightFrames, "SendLightFrame", true},
        {TIMER_DEVICE_BATTERY, &FakeDevicePage::powerQueries, "QueryPowerStatus", true},
    };
    for (const Case& c : cases) {
        killed.clear();
        // A read needs an open channel; the light frames of a closed one stop.
        page.Link(DeviceCommandChannel::kWiredMode, c.id != TIMER_LIGHT_FRAME);
        FireTabTimer(tab, c.id);
        EXPECT_EQ(std::vector<UINT>{c.id}, killed) << c.id;
        EXPECT_EQ(1, page.*c.counter) << c.id;
        EXPECT_EQ(c.timerPaced, page.timerPaced[c.slot]) << c.slot;
    }
    EXPECT_FALSE(IsTimerDeviceAction()) << "the action ends with the timer";
    killed.clear();
    tab.OnDeviceTimer(1006);  // not a tab timer: left to the UI library
    EXPECT_TRUE(killed.empty());
}

TEST_F(DeviceTabTimerTest, UnboundTabOnlyKillsItsTimer)
{
    CDeviceOptionUI unbound;
    std::vector<UINT> unboundKilled;
    unbound.SetTimerHooks([](UINT, UINT) { FAIL() << "nothing may be armed"; },
                          [&](UINT id) { unboundKilled.push_back(id); });
    unbound.OnDeviceTimer(TIMER_DEVICE_CONNECT);
    EXPECT_EQ(std::vector<UINT>{TIMER_DEVICE_CONNECT}, unboundKilled);
}

}  // namespace
