// Arrival and removal of simulated devices: the discovery pass hands slots to a main window whose device
// pages open their links, show their tabs and move between cable and receiver.
#include "TestMainWindow.h"

#include "app/discovery/DeviceScan.h"
#include "link/DeviceCommandChannel.h"
#include "panels/DeviceTabTimers.h"
#include "sim/ScopedBus.h"
#include "tests/panels/devicetab/FireTabTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <memory>

namespace {

constexpr int kT4416 = 7;   // mouse, cable and receiver, device id 1
constexpr int kT4406 = 8;   // mouse on the same vendor and product id, device id 3
constexpr int k5820QX = 5;  // keyboard, cable and receiver, no device id

std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

void CopyFile(const std::wstring& from, const std::wstring& to)
{
    ASSERT_TRUE(::CopyFileW(from.c_str(), to.c_str(), FALSE)) << "cannot copy " << std::string(from.begin(), from.end());
}

// A skin folder with the program's own tab and power-panel layouts and one test page per device layout.
std::wstring MakeTestSkin()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"kestro_arrival_skin\\";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"XML").c_str(), nullptr);
    CreateDirectoryW((root + L"XML\\CustomControlXML").c_str(), nullptr);
    CreateDirectoryW((root + L"XML\\DeviceXml").c_str(), nullptr);
    const char* testData = std::getenv("KESTRO_TEST_DATA");
    const std::wstring skin = Widen(testData ? testData : ".") + L"\\..\\skin\\XML\\CustomControlXML\\";
    CopyFile(skin + L"DeviceOption.xml", root + L"XML\\CustomControlXML\\DeviceOption.xml");
    CopyFile(skin + L"MpDevicePower.xml", root + L"XML\\CustomControlXML\\MpDevicePower.xml");
    for (int model = kFirstNamedModel; model < kModelCount; ++model) {
        const std::wstring path = root + DeviceLayoutTable[model].deviceXml;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        const char layout[] = "<Window><TestDevicePage/></Window>";
        DWORD written = 0;
        WriteFile(file, layout, sizeof(layout) - 1, &written, nullptr);
        CloseHandle(file);
    }
    return root;
}

sim::ProductConfig Product(sim::ProductKind kind, int model, bool cable, bool receiver)
{
    sim::ProductConfig config;
    config.kind = kind;
    config.model = model;
    config.hasCable = cable;
    config.hasReceiver = receiver;
    return config;
}

class DeviceArrivalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
        DuiLib::CPaintManagerUI::SetResourcePath(MakeTestSkin().c_str());
        window = std::make_unique<TestMainWindow>();
        ASSERT_NE(nullptr, window->Open());
        window->BuildPages({k5820QX, kT4416, kT4406});
        ASSERT_EQ(3, window->pages.TabCount());
        settings.mainWindow = window->GetHWND();
        settings.pauseMs = 0;
    }
    void TearDown() override
    {
        DestroyWindow(window->GetHWND());
        window.reset();
    }

    void Pass() { ASSERT_TRUE(RunDeviceScanPass(window->slots, settings, probe, firstPass)); }
    bool Visible(int model) { return window->TabOf(model)->IsTabVisible(); }
    bool Selected(int model) { return window->TabOf(model)->IsDeviceSelected(); }
    bool NoDevicePlaceholderShown() { return window->Find(L"No_device_Link")->IsVisible(); }

    sim::ScopedBus bus;
    std::unique_ptr<TestMainWindow> window;
    DeviceScanSettings settings;
    DeviceCommandChannel probe;
    bool firstPass = true;
};

TEST_F(DeviceArrivalTest, PagesAreBuiltHiddenWithTheirModelIdentity)
{
    for (int model : {k5820QX, kT4416, kT4406}) {
        TestDevicePage* page = window->PageOf(model);
        ASSERT_NE(nullptr, page);
        EXPECT_FALSE(Visible(model));
        EXPECT_EQ(DeviceLayoutTable[model].ledCount, page->GetLedCount());
        EXPECT_STREQ(DeviceOptionTable[model].modelName, page->GetDataFolderName().c_str());
        EXPECT_FALSE(page->CommandChannel().IsConnected());
    }
    EXPECT_EQ(3u, window->pages.PowerPanels().size());
    EXPECT_EQ(nullptr, window->pages.GetCurrentDevice());
}

TEST_F(DeviceArrivalTest, WiredMouseOpensShowsAndSelectsItsTabAndStartsConnecting)
{
    bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, false));
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    EXPECT_TRUE(page->CommandChannel().IsConnected());
    EXPECT_FALSE(page->CommandChannel().IsReceiverLink());
    EXPECT_EQ(0x0110, page->WiredFirmware().version);
    EXPECT_TRUE(Visible(kT4416));
    EXPECT_TRUE(Selected(kT4416));
    EXPECT_FALSE(NoDevicePlaceholderShown());
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_DEVICE_CONNECT));
    EXPECT_EQ(std::vector<std::wstring>{L"open 2"}, page->notifyEvents);
    EXPECT_EQ(page, window->pages.GetCurrentDevice());
    EXPECT_EQ(page, window->pages.GetDeviceById(kT4416));
    EXPECT_EQ(nullptr, window->pages.GetDeviceById(kT4406));
    EXPECT_EQ(std::vector<int>{kT4416}, window->savedDeviceIndexes);
}

TEST_F(DeviceArrivalTest, SecondDeviceIsShownButNotSelected)
{
    bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, false));
    Pass();
    bus->addProduct("keyboard", Product(sim::ProductKind::Keyboard, k5820QX, true, false));
    Pass();
    EXPECT_TRUE(Visible(k5820QX));
    EXPECT_FALSE(Selected(k5820QX));
    EXPECT_TRUE(Selected(kT4416));
    EXPECT_TRUE(window->PageOf(k5820QX)->CommandChannel().IsConnected());
}

TEST_F(DeviceArrivalTest, MouseThroughItsReceiverIsShownOnceItsDeviceIsSwitchedOn)
{
    sim::ProductConfig config = Product(sim::ProductKind::Mouse, kT4416, false, true);
    config.linked = false;
    auto mouse = bus->addProduct("mouse", config);
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    CDeviceOptionUI* tab = window->TabOf(kT4416);
    EXPECT_TRUE(page->CommandChannel().IsConnected());
    EXPECT_TRUE(page->CommandChannel().IsReceiverLink());
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_DEVICE_CONNECT));
    EXPECT_EQ(std::vector<std::wstring>{L"open 6"}, page->notifyEvents);

    FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_EQ(0, page->connects);
    EXPECT_EQ(kConnectRetryMs, window->armedTimers[tab][TIMER_DEVICE_CONNECT]);

    mouse->setLinked(true);
    FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
    EXPECT_TRUE(Visible(kT4416));
    EXPECT_TRUE(Selected(kT4416));
    EXPECT_EQ(1, page->connects);
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_WIRELESS_PRESENCE));

    // Out of range: the presence check reports it and the tab goes; back in range, it returns.
    mouse->setLinked(false);
    FireTabTimer(*tab, TIMER_WIRELESS_PRESENCE);
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_TRUE(NoDevicePlaceholderShown());
    mouse->setLinked(true);
    FireTabTimer(*tab, TIMER_WIRELESS_PRESENCE);
    EXPECT_TRUE(Visible(kT4416));
    EXPECT_EQ(2, page->connects);
}

TEST_F(DeviceArrivalTest, TwoModelsOnOneProductIdGetTheirOwnPages)
{
    bus->addProduct("t4406", Product(sim::ProductKind::Mouse, kT4406, true, false));
    bus->addProduct("t4416", Product(sim::ProductKind::Mouse, kT4416, true, false));
    Pass();
    TestDevicePage* t4416 = window->PageOf(kT4416);
    TestDevicePage* t4406 = window->PageOf(kT4406);
    EXPECT_TRUE(t4416->CommandChannel().IsConnected());
    EXPECT_TRUE(t4406->CommandChannel().IsConnected());
    EXPECT_EQ(bus->product("t4406")->cable()->interfaces()[0].path, t4406->CommandChannel().WiredDevice().Path());
    EXPECT_EQ(bus->product("t4416")->cable()->interfaces()[0].path, t4416->CommandChannel().WiredDevice().Path());
    EXPECT_EQ(std::vector<std::wstring>{L"open 2"}, t4406->notifyEvents);
}

TEST_F(DeviceArrivalTest, UnplugHidesTheTabAndReplugShowsItAgain)
{
    bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, false));
    Pass();
    bus->unplug("mouse");
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_TRUE(NoDevicePlaceholderShown());
    EXPECT_FALSE(page->CommandChannel().IsConnected());
    EXPECT_FALSE(page->CommandChannel().WiredDevice().IsOpen());
    EXPECT_EQ((std::vector<std::wstring>{L"open 2", L"close 2"}), page->notifyEvents);
    EXPECT_EQ(nullptr, window->pages.GetCurrentDevice());

    bus->plug("mouse");
    Pass();
    EXPECT_TRUE(Visible(kT4416));
    EXPECT_TRUE(page->CommandChannel().IsConnected());
}

TEST_F(DeviceArrivalTest, UnplugOfTheSelectedDeviceSelectsAnotherAndEndsAKeyCapture)
{
    bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, false));
    bus->addProduct("keyboard", Product(sim::ProductKind::Keyboard, k5820QX, true, false));
    Pass();
    ASSERT_TRUE(Selected(kT4416));  // the first device found
    window->keySaveIdle = false;
    bus->unplug("mouse");
    Pass();
    EXPECT_EQ(1, window->keyCaptureEnds);
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_TRUE(Visible(k5820QX));
    EXPECT_TRUE(Selected(k5820QX));
    EXPECT_FALSE(NoDevicePlaceholderShown());
}

TEST_F(DeviceArrivalTest, PageMovesBetweenCableAndReceiverAsTheyComeAndGo)
{
    bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, true));
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    DeviceCommandChannel& channel = page->CommandChannel();
    const std::wstring cablePath = bus->product("mouse")->cable()->interfaces()[0].path;
    // Both links present: the cable drives the page; the receiver waits.
    EXPECT_FALSE(channel.IsReceiverLink());
    EXPECT_EQ(cablePath, channel.WiredDevice().Path());
    EXPECT_FALSE(channel.ReceiverDevice().IsOpen());
    EXPECT_TRUE(Visible(kT4416));

    bus->unplug("mouse");
    Pass();
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_TRUE(channel.IsReceiverLink());
    EXPECT_TRUE(channel.ReceiverDevice().IsOpen());
    FireTabTimer(*window->TabOf(kT4416), TIMER_DEVICE_CONNECT);
    EXPECT_EQ(1, page->connects);
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_WIRELESS_PRESENCE));
    EXPECT_TRUE(Visible(kT4416));

    window->armedTimers.clear();
    bus->plug("mouse");
    Pass();
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_FALSE(channel.IsReceiverLink());
    EXPECT_EQ(cablePath, channel.WiredDevice().Path());
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_DEVICE_CONNECT));

    // The receiver going while the cable drives the page changes nothing.
    bus->unplug("mouse:rx");
    Pass();
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_FALSE(channel.IsReceiverLink());
    EXPECT_TRUE(Visible(kT4416));
}

// What the page knows of each link's firmware holds only while that link stays plugged in: the version its
// interface reported since it came, and whether its update was offered since. A version from before the device
// restarted, or of a link that is out, is never kept.
TEST_F(DeviceArrivalTest, EachLinksFirmwareIsKnownOnlySinceItWasPluggedIn)
{
    sim::ProductConfig config = Product(sim::ProductKind::Mouse, kT4416, true, true);
    config.cableVersion = 0x0105;
    config.receiverVersion = 0x0103;
    auto mouse = bus->addProduct("mouse", config);
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    LinkFirmware& cable = page->WiredFirmware();
    LinkFirmware& receiver = page->ReceiverFirmware();
    auto known = [](const LinkFirmware& link) { return std::make_pair(link.version, link.updateOffered); };
    using Known = std::pair<uint16_t, bool>;
    ASSERT_FALSE(page->CommandChannel().IsReceiverLink());
    EXPECT_EQ(Known(0x0105, false), known(cable));
    EXPECT_EQ(Known(0, false), known(receiver)) << "the waiting receiver was never read";
    cable.updateOffered = true;
    receiver.updateOffered = true;

    // The mouse restarts on new firmware and moves to its receiver: the cable is out, the receiver read anew.
    mouse->setVersions(0x0109, 0x0104);
    bus->unplug("mouse");
    Pass();
    ASSERT_TRUE(page->CommandChannel().IsReceiverLink());
    EXPECT_EQ(Known(0, false), known(cable));
    EXPECT_EQ(Known(0x0104, true), known(receiver)) << "the receiver stayed: its offer stands";

    bus->plug("mouse");
    Pass();
    ASSERT_FALSE(page->CommandChannel().IsReceiverLink());
    EXPECT_EQ(Known(0x0109, false), known(cable));
    EXPECT_EQ(Known(0x0104, true), known(receiver));

    bus->unplug("mouse:rx");
    Pass();
    EXPECT_EQ(Known(0, false), known(receiver));
    receiver.version = 0x0104;
    bus->plug("mouse:rx");
    Pass();
    EXPECT_EQ(Known(0, false), known(receiver)) << "a receiver back beside the cable is not read";
    EXPECT_EQ(Known(0x0109, false), known(cable));

    // The last link goes: nothing is known of either.
    cable.updateOffered = true;
    bus->unplug("mouse:rx");
    Pass();
    bus->unplug("mouse");
    Pass();
    EXPECT_FALSE(page->CommandChannel().IsConnected());
    EXPECT_EQ(Known(0, false), known(cable));
    EXPECT_EQ(Known(0, false), known(receiver));
}

// The cable of a mouse in use is pulled while its receiver is plugged. Whatever the receiver says, the move asks
// nothing of the device on the window's thread; the connect timer asks whether the device is linked (on the
// channel's worker, with the exchange's own attempts), and shows and reads the page or hides it until the
// device comes.
enum class ReceiverState { Linked, Asleep, Silent };

struct LinkSwitchCase {
    const char* name;
    ReceiverState receiver;
    bool connected;  // the page read the device and runs its presence check
};

class ReceiverSwitchTest : public DeviceArrivalTest, public ::testing::WithParamInterface<LinkSwitchCase> {};

TEST_P(ReceiverSwitchTest, PulledCableLeavesTheLinkQuestionToTheConnectTimer)
{
    const LinkSwitchCase& row = GetParam();
    auto mouse = bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, true));
    Pass();
    TestDevicePage* page = window->PageOf(kT4416);
    CDeviceOptionUI* tab = window->TabOf(kT4416);
    DeviceCommandChannel& channel = page->CommandChannel();
    ASSERT_TRUE(Visible(kT4416));
    ASSERT_TRUE(page->IsBatteryCapable()) << "a wireless mouse, whose battery is read once linked";
    if (row.receiver == ReceiverState::Asleep) mouse->setLinked(false);
    if (row.receiver == ReceiverState::Silent) {
        sim::CommandFault silent;
        silent.kind = sim::CommandFault::Kind::NoReply;
        silent.via = sim::Transport::Receiver;
        mouse->addFault(silent);
    }
    const auto linkTests = [&] { return mouse->counters().requests[CMD_LINK_TEST]; };
    const int before = linkTests();

    bus->unplug("mouse");
    Pass();
    EXPECT_EQ(before, linkTests()) << "the move waited for the link on the window's thread";
    EXPECT_TRUE(channel.IsConnected());
    EXPECT_TRUE(channel.IsReceiverLink());
    EXPECT_EQ(0, page->connects);
    EXPECT_TRUE(window->IsArmed(kT4416, TIMER_DEVICE_CONNECT));

    FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
    // A receiver that does not answer is given the exchange's four attempts.
    const int attempts = row.receiver == ReceiverState::Silent ? 4 : 1;
    EXPECT_EQ(before + attempts, linkTests());
    EXPECT_EQ(row.connected, Visible(kT4416));
    EXPECT_EQ(row.connected ? 1 : 0, page->connects);
    EXPECT_EQ(row.connected, window->IsArmed(kT4416, TIMER_WIRELESS_PRESENCE));
    EXPECT_EQ(row.connected, window->IsArmed(kT4416, TIMER_DEVICE_BATTERY));
    if (!row.connected) {
        EXPECT_EQ(kConnectRetryMs, window->armedTimers[tab][TIMER_DEVICE_CONNECT]);
    }
    EXPECT_EQ(row.receiver != ReceiverState::Silent, channel.IsAnswering());
    if (row.receiver == ReceiverState::Silent) {
        // The retry asks again, once now that the receiver is known to be silent.
        FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
        EXPECT_EQ(before + attempts + 1, linkTests());
        EXPECT_EQ(0, page->connects);
    }
    if (row.receiver == ReceiverState::Asleep) {
        mouse->setLinked(true);
        FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
        EXPECT_TRUE(Visible(kT4416));
        EXPECT_EQ(1, page->connects);
    }
}

INSTANTIATE_TEST_SUITE_P(ReceiverStates, ReceiverSwitchTest,
                         ::testing::Values(LinkSwitchCase{"Linked", ReceiverState::Linked, true},
                                           LinkSwitchCase{"Asleep", ReceiverState::Asleep, false},
                                           LinkSwitchCase{"Silent", ReceiverState::Silent, false}),
                         [](const ::testing::TestParamInfo<LinkSwitchCase>& info) { return info.param.name; });

// The shown device that cannot be used at its connect, asleep behind its receiver once its cable is pulled or
// silent on its cable, takes its page from the screen: the other device is shown and lit. When it can be used
// again its tab comes back beside the lit one, and the page shown is still the lit tab's.
struct GoneAtConnectCase {
    const char* name;
    bool asleepOnReceiver;  // else silent on its cable
};

class GoneAtConnectTest : public DeviceArrivalTest, public ::testing::WithParamInterface<GoneAtConnectCase> {
protected:
    int ShownPageIndex() { return static_cast<DuiLib::CTabLayoutUI*>(window->Find(L"device_switch"))->GetCurSel(); }
};

TEST_P(GoneAtConnectTest, ShownDeviceGoneAtItsConnectShowsTheOtherDevice)
{
    const bool asleep = GetParam().asleepOnReceiver;
    auto mouse = bus->addProduct("mouse", Product(sim::ProductKind::Mouse, kT4416, true, asleep));
    bus->addProduct("keyboard", Product(sim::ProductKind::Keyboard, k5820QX, true, false));
    Pass();
    ASSERT_TRUE(Selected(kT4416));  // the first device found
    CDeviceOptionUI* tab = window->TabOf(kT4416);
    if (asleep) {
        mouse->setLinked(false);
        bus->unplug("mouse");
        Pass();
        ASSERT_TRUE(window->PageOf(kT4416)->CommandChannel().IsReceiverLink());
    } else {
        window->PageOf(kT4416)->readsAtConnect = true;
        sim::CommandFault silent;
        silent.kind = sim::CommandFault::Kind::NoReply;
        mouse->addFault(silent);
    }
    ASSERT_TRUE(Visible(kT4416));
    window->goneToldWhileShown.clear();
    FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
    // The window is told while the tab is still in the row: the window takes the tab and its page away together.
    EXPECT_EQ(std::vector<bool>{true}, window->goneToldWhileShown);
    EXPECT_FALSE(Visible(kT4416));
    EXPECT_FALSE(Selected(kT4416));
    EXPECT_TRUE(Selected(k5820QX));
    EXPECT_EQ(window->PageOf(k5820QX), window->pages.GetCurrentDevice());
    EXPECT_EQ(window->TabOf(k5820QX)->GetDevicePageIndex(), ShownPageIndex());
    EXPECT_EQ(kConnectRetryMs, window->armedTimers[tab][TIMER_DEVICE_CONNECT]);

    if (asleep) {
        mouse->setLinked(true);
    } else {
        mouse->clearFaults();
    }
    FireTabTimer(*tab, TIMER_DEVICE_CONNECT);
    EXPECT_TRUE(Visible(kT4416));
    EXPECT_FALSE(Selected(kT4416));
    EXPECT_TRUE(Selected(k5820QX));
    EXPECT_EQ(window->TabOf(k5820QX)->GetDevicePageIndex(), ShownPageIndex());
}

INSTANTIATE_TEST_SUITE_P(Ways, GoneAtConnectTest,
                         ::testing::Values(GoneAtConnectCase{"AsleepOnItsReceiver", true},
                                           GoneAtConnectCase{"SilentOnItsCable", false}),
                         [](const ::testing::TestParamInfo<GoneAtConnectCase>& info) { return info.param.name; });

TEST_F(DeviceArrivalTest, RemovingATabRenumbersTheOnesBehindIt)
{
    CDeviceOptionUI* last = window->TabOf(kT4406);
    ASSERT_EQ(2, last->GetDevicePageIndex());
    const int lastPower = last->GetPowerPageIndex();
    window->pages.RemoveDeviceTab(window->TabOf(kT4416)->GetPowerPageIndex(), 1);
    EXPECT_EQ(2, window->pages.TabCount());
    EXPECT_EQ(1, last->GetDevicePageIndex());
    EXPECT_EQ(lastPower - 1, last->GetPowerPageIndex());
}

}  // namespace
