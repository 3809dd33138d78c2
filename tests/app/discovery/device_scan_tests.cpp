// The polling pass against the simulated bus: which interfaces are claimed, in which slots, with which
// device ids, and what the main window is told.
#include "SlotMessageWindow.h"

#include "app/discovery/DeviceScan.h"
#include "link/DeviceCommandChannel.h"
#include "link/ModelTables.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// The table row (= interface slot) of one interface of a model.
int RowOf(int model, int kind, int subKind)
{
    for (int row = 0; row < kSupportedInterfaceCount; ++row) {
        const DeviceInterfaceInfo& info = SupportedInterfaceTable[row];
        if (info.modelIndex == model && info.deviceKind == kind && info.subKind == subKind) return row;
    }
    return -1;
}

int CountCommands(const sim::CommandProduct& product, uint8_t command)
{
    const auto log = product.log();
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [command](const sim::CommandRecord& r) { return r.command == command; }));
}

sim::ProductConfig Mouse(int model, bool cable = true, bool receiver = false)
{
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Mouse;
    config.model = model;
    config.hasCable = cable;
    config.hasReceiver = receiver;
    return config;
}

class DeviceScanTest : public ::testing::Test {
protected:
    DeviceScanTest() : window(slots)
    {
        slots.Fill();
        settings.mainWindow = window.Handle();
        settings.appActiveMessage = SlotMessageWindow::kAppActive;
        settings.pauseMs = 0;
    }

    void Pass() { ASSERT_TRUE(RunDeviceScanPass(slots, settings, probe, firstPass)); }

    sim::ScopedBus bus;
    DeviceSlotLists slots;
    SlotMessageWindow window;
    DeviceScanSettings settings;
    DeviceCommandChannel probe;
    bool firstPass = true;
};

TEST_F(DeviceScanTest, NothingAttachedSendsNothingButActivatesTheWindowOnce)
{
    Pass();
    Pass();
    EXPECT_TRUE(window.events.empty());
    EXPECT_EQ(1, window.TakePostedAppActive());
}

TEST_F(DeviceScanTest, WiredMouseClaimsBothInterfacesAndRecordsItsId)
{
    auto mouse = bus->addProduct("mouse", Mouse(7));
    Pass();
    const std::vector<int> expected = {RowOf(7, kKindMouse, kSubKindVendor), RowOf(7, kKindMouse, kSubKindConsumer)};
    EXPECT_EQ(expected, window.Arrived());
    EXPECT_EQ(0, window.unmarked);  // the program's own senders mark what they send
    EXPECT_EQ(1, slots.IdSlot(0).deviceId);
    EXPECT_EQ(1, slots.IdSlot(0).inUse);
    EXPECT_EQ(1, CountCommands(*mouse, CMD_READ_DEVICE_ID));  // asked once, by the command interface
    window.Clear();
    Pass();
    EXPECT_TRUE(window.events.empty());  // claimed interfaces are not offered again
}

TEST_F(DeviceScanTest, WiredKeyboardWithoutSharedIdsIsClaimedWithoutAnyCommand)
{
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Keyboard;
    config.model = 5;
    config.hasReceiver = false;
    auto keyboard = bus->addProduct("keyboard", config);
    Pass();
    const std::vector<int> expected = {RowOf(5, kKindKeyboard, kSubKindVendor),
                                       RowOf(5, kKindKeyboard, kSubKindConsumer)};
    EXPECT_EQ(expected, window.Arrived());
    EXPECT_TRUE(keyboard->log().empty());
}

TEST_F(DeviceScanTest, TwoModelsSharingVendorAndProductIdAreToldApartById)
{
    bus->addProduct("m8", Mouse(8));
    bus->addProduct("m7", Mouse(7));
    Pass();
    std::vector<int> arrived = window.Arrived();
    std::sort(arrived.begin(), arrived.end());
    std::vector<int> expected = {RowOf(7, kKindMouse, kSubKindVendor), RowOf(7, kKindMouse, kSubKindConsumer),
                                 RowOf(8, kKindMouse, kSubKindVendor), RowOf(8, kKindMouse, kSubKindConsumer)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, arrived);
    EXPECT_EQ(1, slots.IdSlot(0).deviceId);  // model 7
    EXPECT_EQ(3, slots.IdSlot(2).deviceId);  // model 8
    EXPECT_STREQ(slots.Slot(RowOf(8, kKindMouse, kSubKindVendor)).devicePath,
                 bus->product("m8")->cable()->interfaces()[0].path.c_str());
}

TEST_F(DeviceScanTest, ConsumerInterfaceListedFirstWaitsForItsDevicesId)
{
    sim::ProductConfig config = Mouse(7);
    config.consumerFirst = true;
    bus->addProduct("mouse", config);
    Pass();
    EXPECT_EQ(std::vector<int>{RowOf(7, kKindMouse, kSubKindVendor)}, window.Arrived());
    window.Clear();
    Pass();
    EXPECT_EQ(std::vector<int>{RowOf(7, kKindMouse, kSubKindConsumer)}, window.Arrived());
}

TEST_F(DeviceScanTest, IdThreeOnTheModelNineProductMeansModelNine)
{
    sim::ProductConfig config = Mouse(9);
    config.deviceId = 3;
    bus->addProduct("mouse", config);
    Pass();
    ASSERT_EQ(2u, window.Arrived().size());
    EXPECT_EQ(RowOf(9, kKindMouse, kSubKindVendor), window.Arrived()[0]);
    EXPECT_EQ(0, slots.IdSlot(4).deviceId);
}

TEST_F(DeviceScanTest, SecondIdenticalDeviceStaysUnclaimedAndIsAskedEveryPass)
{
    bus->addProduct("first", Mouse(7));
    auto second = bus->addProduct("second", Mouse(7));
    Pass();
    Pass();
    EXPECT_EQ(2u, window.Arrived().size());
    EXPECT_EQ(2, CountCommands(*second, CMD_READ_DEVICE_ID));
}

TEST_F(DeviceScanTest, UnreadableIdIsRetriedInTheNextPass)
{
    auto mouse = bus->addProduct("mouse", Mouse(7));
    sim::CommandFault fault;
    fault.kind = sim::CommandFault::Kind::NoReply;
    fault.command = CMD_READ_DEVICE_ID;
    fault.times = 1;
    mouse->addFault(fault);
    Pass();
    EXPECT_TRUE(window.Arrived().empty());
    Pass();
    EXPECT_EQ(2u, window.Arrived().size());
}

TEST_F(DeviceScanTest, UnplugReleasesEachInterfaceInSlotOrderAndReplugClaimsTheSameSlots)
{
    bus->addProduct("mouse", Mouse(7));
    Pass();
    const std::vector<int> claimed = window.Arrived();
    window.Clear();
    bus->unplug("mouse");
    Pass();
    EXPECT_EQ(claimed, window.Removed());
    EXPECT_EQ(-1, slots.IdSlot(0).deviceId);
    EXPECT_EQ(0, slots.IdSlot(0).inUse);
    for (int slot : claimed) EXPECT_TRUE(slots.IsFree(slot));
    window.Clear();
    bus->plug("mouse");
    Pass();
    EXPECT_EQ(claimed, window.Arrived());
}

// A device unplugged and plugged back between two passes lists its paths in both: the claims of the device
// that went are released in the next pass, and the device now on those paths is claimed (and asked its id)
// in the pass after, as any new device.
struct PluggedBackCase {
    const char* name;
    sim::ProductConfig config;
    bool byReceiver;  // plugged back: the receiver ("<name>:rx"), else the cable ("<name>")
};

sim::ProductConfig CableKeyboard()
{
    sim::ProductConfig config;
    config.kind = sim::ProductKind::Keyboard;
    config.model = 5;
    config.hasReceiver = false;
    return config;
}

TEST_F(DeviceScanTest, ADevicePluggedBackBetweenTwoPassesIsReleasedAndClaimedAnew)
{
    const PluggedBackCase cases[] = {
        {"mouse by cable", Mouse(7), false},
        {"mouse by receiver", Mouse(7, false, true), true},
        {"keyboard by cable", CableKeyboard(), false},
    };
    int index = 0;
    for (const PluggedBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string product = "device" + std::to_string(index++);
        const std::string plugName = c.byReceiver ? product + ":rx" : product;
        bus->addProduct(product, c.config);
        Pass();
        const std::vector<int> claimed = window.Arrived();
        ASSERT_EQ(2u, claimed.size());
        window.Clear();

        bus->unplug(plugName);
        bus->plug(plugName);
        Pass();
        EXPECT_EQ(claimed, window.Removed()) << "the device that went is released although its paths are listed";
        EXPECT_TRUE(window.Arrived().empty());
        window.Clear();
        Pass();
        EXPECT_EQ(claimed, window.Arrived()) << "the device plugged back is claimed as a new one";
        EXPECT_TRUE(window.Removed().empty());
        window.Clear();
        Pass();
        EXPECT_TRUE(window.events.empty()) << "and kept while it stays";

        bus->unplug(plugName);
        Pass();
        EXPECT_EQ(claimed, window.Removed());
        window.Clear();
    }
}

// Opens of a device's interfaces after the trace entry `after`.
int CountOpens(const sim::SimBus& bus, const std::string& device, uint64_t after)
{
    const auto trace = bus.trace(after, device);
    return static_cast<int>(
        std::count_if(trace.begin(), trace.end(), [](const sim::TraceEntry& e) { return e.event == "open"; }));
}

uint64_t LastTraceEntry(const sim::SimBus& bus)
{
    const auto trace = bus.trace();
    return trace.empty() ? 0 : trace.back().sequence;
}

TEST_F(DeviceScanTest, AllSlotsClaimedOnlyOnceNoSlotIsFree)
{
    EXPECT_FALSE(slots.AllSlotsClaimed());
    for (int slot = 0; slot < slots.SlotCount(); ++slot) {
        DeviceInterfaceInfo candidate = slots.Slot(slot);
        candidate.SetDevicePath((L"\\\\?\\hid#every" + std::to_wstring(slot)).c_str());
        int claimed = -1;
        EXPECT_FALSE(slots.AllSlotsClaimed()) << slot;
        ASSERT_TRUE(slots.ClaimInterfaceSlot(candidate, claimed)) << slot;
    }
    EXPECT_TRUE(slots.AllSlotsClaimed());
    slots.ReleaseSlot(slots.SlotCount() - 1);
    EXPECT_FALSE(slots.AllSlotsClaimed());
}

TEST_F(DeviceScanTest, ClaimedInterfacesAreNeverOpenedAgain)
{
    // A second mouse of the same model keeps its id slot free, so every pass enumerates and asks it again.
    bus->addProduct("first", Mouse(7, true, true));
    bus->addProduct("second", Mouse(7));
    Pass();
    ASSERT_EQ(4u, window.Arrived().size());
    const uint64_t mark = LastTraceEntry(*bus);
    Pass();
    Pass();
    EXPECT_EQ(0, CountOpens(*bus, "first", mark));
    EXPECT_EQ(0, CountOpens(*bus, "first:rx", mark));
    // The unclaimed device is still opened and asked, as before.
    EXPECT_EQ(4, CountOpens(*bus, "second", mark));  // both interfaces, each pass
    EXPECT_EQ(4u, window.Arrived().size());
    EXPECT_TRUE(window.Removed().empty());
}

TEST_F(DeviceScanTest, AListedInterfaceThatCannotBeOpenedStaysClaimed)
{
    // Removal is told by the enumeration: an interface still listed has not gone, whatever an open would say.
    bus->addProduct("mouse", Mouse(7));
    Pass();
    const std::vector<int> claimed = window.Arrived();
    ASSERT_EQ(2u, claimed.size());
    bus->failOpens("mouse", ERROR_ACCESS_DENIED);
    Pass();
    EXPECT_TRUE(window.Removed().empty());
    for (int slot : claimed) EXPECT_TRUE(slots.IsClaimed(slot));
    bus->unplug("mouse");
    Pass();
    EXPECT_EQ(claimed, window.Removed());
}

TEST_F(DeviceScanTest, MouseThroughItsReceiverClaimsTheReceiverRows)
{
    sim::ProductConfig config = Mouse(7, false, true);
    config.linked = false;  // the receiver answers the id itself while its mouse is off
    bus->addProduct("mouse", config);
    Pass();
    const std::vector<int> expected = {RowOf(7, kKindMouseReceiver, kSubKindVendor),
                                       RowOf(7, kKindMouseReceiver, kSubKindConsumer)};
    EXPECT_EQ(expected, window.Arrived());
    EXPECT_EQ(1, slots.IdSlot(1).deviceId);
}

// A receiver relays every request to its mouse: its id read waits as long as a receiver's, so a mouse whose
// answers come later than a cable's time-out is identified in the first pass, asked once.
TEST_F(DeviceScanTest, MouseThroughItsReceiverIsIdentifiedWithTheReceiversTimeOuts)
{
    auto mouse = bus->addProduct("mouse", Mouse(7, false, true));
    mouse->setReplyDelay(1500);
    Pass();
    const std::vector<int> expected = {RowOf(7, kKindMouseReceiver, kSubKindVendor),
                                       RowOf(7, kKindMouseReceiver, kSubKindConsumer)};
    EXPECT_EQ(expected, window.Arrived());
    EXPECT_EQ(1, slots.IdSlot(1).deviceId);
    EXPECT_EQ(1, CountCommands(*mouse, CMD_READ_DEVICE_ID));
}

TEST_F(DeviceScanTest, CableAndReceiverOfOneMouseClaimTheirOwnSlotsAndComeAndGoApart)
{
    bus->addProduct("mouse", Mouse(7, true, true));
    Pass();
    EXPECT_EQ(4u, window.Arrived().size());
    const int cableVendor = RowOf(7, kKindMouse, kSubKindVendor);
    EXPECT_TRUE(slots.IsPairedSlotClaimed(cableVendor));
    window.Clear();
    bus->unplug("mouse");
    Pass();
    EXPECT_EQ((std::vector<int>{cableVendor, RowOf(7, kKindMouse, kSubKindConsumer)}), window.Removed());
    EXPECT_FALSE(slots.IsPairedSlotClaimed(RowOf(7, kKindMouseReceiver, kSubKindVendor)));
}

TEST(DeviceScanThreadTest, SettingTheStopEventEndsTheThread)
{
    sim::ScopedBus bus;
    DeviceSlotLists slots;
    slots.Fill();
    DeviceScanSettings settings;  // no window: nothing is attached, so nothing is sent
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned result = 99;
    std::thread scanner([&] { result = RunDeviceScan(slots, stop, settings); });
    Sleep(250);
    SetEvent(stop);
    scanner.join();
    EXPECT_EQ(0u, result);
    CloseHandle(stop);
}

struct ScanRun {
    DeviceSlotLists* slots;
    HANDLE stop;
    DeviceScanSettings settings;
};

DWORD WINAPI RunScan(void* argument)
{
    auto* run = static_cast<ScanRun*>(argument);
    return RunDeviceScan(*run->slots, run->stop, run->settings);
}

TEST(DeviceScanThreadTest, StopSetBeforeTheFirstPassIsNotLost)
{
    sim::ScopedBus bus;
    auto mouse = bus->addProduct("mouse", Mouse(7));
    DeviceSlotLists slots;
    slots.Fill();
    DeviceScanSettings settings;
    settings.pauseMs = 0;
    HANDLE stop = CreateEventW(nullptr, TRUE, TRUE, nullptr);  // stopped before the thread runs at all
    ScanRun run{&slots, stop, settings};
    HANDLE thread = CreateThread(nullptr, 0, RunScan, &run, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const bool ended = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    if (!ended) {
        SetEvent(stop);  // lets a thread that lost its stop end, so the test can report instead of hanging
        WaitForSingleObject(thread, INFINITE);
    }
    EXPECT_TRUE(ended) << "the thread must end on a stop that came before its first pass";
    EXPECT_TRUE(mouse->log().empty()) << "no pass ran";
    EXPECT_FALSE(slots.IsPairedSlotClaimed(RowOf(7, kKindMouse, kSubKindVendor)));
    CloseHandle(thread);
    CloseHandle(stop);
}

}  // namespace
