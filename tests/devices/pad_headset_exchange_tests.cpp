// The mouse pad's and headset's light settings block and status exchanges, byte for byte against the
// simulated devices, and the rule that nothing is written to a device from a block it did not give.
#include "PadHeadsetPageFixture.h"

#include "devices/DeviceNameLists.h"
#include "devices/LightSettingsBlock.h"
#include "link/DeviceCommand.h"
#include "link/PrivateMessages.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "tests/link/MessageOnlyWindow.h"

#include <cstring>
#include <vector>

namespace {

using Pages = ::testing::Types<CTolvarenMousePadDevice, CTolvarenHS7719Device>;
template <class Page>
class PadHeadsetExchange : public PadHeadsetPageTest<Page> {};
TYPED_TEST_SUITE(PadHeadsetExchange, Pages);

// A block whose every byte tells where it came from; byte 3 is a valid device speed.
sim::Bytes MarkedBlock(uint8_t mark)
{
    sim::Bytes block(34);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(mark + i);
    block[3] = 1;
    return block;
}

sim::CommandFault FaultOn(int command, sim::CommandFault::Kind kind = sim::CommandFault::Kind::NoReply)
{
    sim::CommandFault fault;
    fault.kind = kind;
    fault.command = command;
    fault.value = 0xFF;
    return fault;
}

// The device's bytes at the write address: byte 0 its current profile, bytes 9-20 its own.
sim::Bytes DeviceBytes(uint8_t profile, uint8_t mark)
{
    sim::Bytes bytes(21, 0);
    bytes[0] = profile;
    for (size_t i = 9; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(mark + i);
    return bytes;
}

// Bytes 0 and 9-20 of a written block.
sim::Bytes NotOwned(const sim::Bytes& block)
{
    sim::Bytes bytes(block.begin() + 9, block.end());
    bytes.insert(bytes.begin(), block[0]);
    return bytes;
}

template <class Page>
void SetDirection(Page& page, uint8_t direction)
{
    LightInfo info = page.CurrentLightInfo();
    info.direction = direction;
    uint32_t words[4] = {};
    std::memcpy(words, &info, sizeof(info));
    page.SetLightInfo(words[0], words[1], words[2], words[3]);
}

TYPED_TEST(PadHeadsetExchange, ReadsTheCurrentProfilesBlockAndWritesItsLightAtTheAddressOfTheGivenProfile)
{
    this->Attach();
    const sim::Bytes marked = MarkedBlock(0x40);
    this->m_device->write(sim::MemoryArea::Settings, 0, DeviceBytes(2, 0xA0));
    this->m_device->write(sim::MemoryArea::Settings, 2 * 33 + 1, sim::Bytes(marked.begin() + 1, marked.end()));
    int profile = -1;
    ASSERT_EQ(1, this->m_page->ReadProfileBlock(&profile));
    EXPECT_EQ(2, profile);

    // Reads: one byte at 0, then 34 bytes at profile x 33.
    const std::vector<sim::CommandRecord> reads = this->m_device->log();
    ASSERT_EQ(2u, reads.size());
    EXPECT_EQ(0, reads[0].offset);
    EXPECT_EQ(1, reads[0].length);
    EXPECT_EQ(66, reads[1].offset);

    // Without a mode list a mode code stands for itself; speed 1 on the device is step 3.
    const DeviceLightState& state = this->m_page->LightState();
    EXPECT_EQ(2, state.bytes[DeviceLightState::kProfile]);
    EXPECT_EQ(0x41, state.bytes[DeviceLightState::kMode]);
    EXPECT_EQ(3, state.bytes[DeviceLightState::kSpeed]);
    EXPECT_EQ(0x40 + 20, state.bytes[20]);

    // Address 0 is not the block just read: the write reads it first and sends back the device's own bytes
    // there, with the light of the light state and the profile's direction.
    SetDirection(*this->m_page, 1);
    this->m_device->clearLog();
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    EXPECT_EQ((std::vector<uint8_t>{CMD_READ_PROFILE_BLOCK, CMD_BEGIN_CONFIG, CMD_WRITE_PROFILE_BLOCK, CMD_END_CONFIG}),
              this->Commands());
    sim::Bytes expected = DeviceBytes(2, 0xA0);
    for (size_t i = 1; i <= 8; ++i) expected[i] = marked[i];
    expected[DeviceLightState::kDirection] = 1;
    EXPECT_EQ(expected, this->Settings(0, 21));
    // Two writes in a row send the same mode code: the light state keeps what it had.
    this->m_device->clearLog();
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    EXPECT_EQ(expected, this->Settings(0, 21));
    EXPECT_EQ((std::vector<uint8_t>{CMD_BEGIN_CONFIG, CMD_WRITE_PROFILE_BLOCK, CMD_END_CONFIG}), this->Commands());
}

TYPED_TEST(PadHeadsetExchange, AWriteSendsBackTheDevicesBytesOfThisConnectOrNothing)
{
    this->Attach();
    this->m_page->OnConnected();
    this->m_page->StopLightThread();
    this->m_device->write(sim::MemoryArea::Settings, 0, DeviceBytes(3, 0xA0));
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    EXPECT_EQ(NotOwned(DeviceBytes(3, 0xA0)), NotOwned(this->Settings(0, 21)));

    // The device moves to another on-board profile and is plugged in again: the tab shows the page before
    // it connects, and a light change then sends back what the device holds now, never the earlier bytes.
    this->m_device->write(sim::MemoryArea::Settings, 0, DeviceBytes(1, 0x50));
    DeviceCommandChannel& channel = this->m_page->CommandChannel();
    channel.SetConnected(false);
    channel.SetConnected(true);
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    EXPECT_EQ(NotOwned(DeviceBytes(1, 0x50)), NotOwned(this->Settings(0, 21)));

    // A new connection whose block cannot be read writes nothing and says so.
    for (bool throughConnect : {true, false}) {
        SCOPED_TRACE(throughConnect ? "connected" : "plugged in again");
        if (throughConnect) {
            this->m_page->OnConnected();
            this->m_page->StopLightThread();
        } else {
            channel.SetConnected(false);
            channel.SetConnected(true);
        }
        this->m_device->addFault(FaultOn(CMD_READ_PROFILE_BLOCK));
        this->m_device->clearLog();
        EXPECT_EQ(0, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
        for (uint8_t command : this->Commands()) EXPECT_NE(CMD_WRITE_PROFILE_BLOCK, command);
        this->m_device->clearFaults();
    }
}

// A resync follows a change the device made itself (another on-board profile): the block kept for the write
// is read again.
TYPED_TEST(PadHeadsetExchange, AResyncForgetsTheKeptBlock)
{
    this->Attach();
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    this->m_device->write(sim::MemoryArea::Settings, 0, DeviceBytes(4, 0x30));
    this->m_device->addFault(FaultOn(CMD_READ_PROFILE_BLOCK));
    EXPECT_EQ(0, this->m_page->ReadProfileBlock(nullptr));
    this->m_device->clearFaults();
    ASSERT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
    EXPECT_EQ(NotOwned(DeviceBytes(4, 0x30)), NotOwned(this->Settings(0, 21)));
}

// The device says it changed its blocks: the notification arms the tab's re-read, which reads the device's
// current profile and block again and tells the main window which profile it found. Other codes do nothing.
TYPED_TEST(PadHeadsetExchange, AResyncNotificationReReadsTheDeviceAndTellsTheMainWindow)
{
    if (this->kHeadset) GTEST_SKIP() << "the simulated headset sends no notification reports on its interface";
    this->Attach();
    std::vector<UINT> armed;
    CDeviceOptionUI tab;
    tab.SetTimerHooks([&](UINT timerId, UINT periodMs) { if (periodMs == kPadHeadsetResyncMs) armed.push_back(timerId); },
                      [](UINT) {});
    this->m_page->SetDeviceOption(&tab);
    std::vector<WPARAM> resynced;
    MessageOnlyWindow mainWindow(L"KestroPadHeadsetResyncMain", [&](UINT message, WPARAM wParam, LPARAM) {
        if (message != UIMSG_PROFILE_RESYNCED) return false;
        resynced.push_back(wParam);
        return true;
    });
    this->m_page->SetMainWindow(mainWindow.Handle());
    ASSERT_EQ(1, this->m_page->ReadProfileBlock(nullptr));
    ASSERT_EQ(0, this->m_page->LightState().bytes[DeviceLightState::kProfile]);
    ChannelPath channel;
    for (const sim::InterfaceSpec& spec : this->m_device->cable()->interfaces())
        if (spec.layout.usagePage == 0x000C) channel.path = spec.path;
    channel.type = this->kHeadset ? kKindHeadset : kKindMousePad;
    this->m_page->OpenNotifyChannel(channel);
    ASSERT_TRUE(this->m_page->IsSyncThreadRunning(channel.type));

    // The device moved to its third profile on its own.
    this->m_device->write(sim::MemoryArea::Settings, 0, {2});
    this->m_device->notify(0x1002);
    this->m_device->notify(0x401);
    ASSERT_TRUE(PumpUntil([&] { return !armed.empty(); }));
    PumpUntil([] { return false; });
    EXPECT_EQ(std::vector<UINT>{TIMER_DEVICE_RESYNC}, armed);
    EXPECT_TRUE(resynced.empty()) << "nothing is read before the re-read timer";
    EXPECT_EQ(0, this->m_page->LightState().bytes[DeviceLightState::kProfile]);

    this->m_page->OnResync();
    EXPECT_EQ(std::vector<WPARAM>{2}, resynced);
    EXPECT_EQ(2, this->m_page->LightState().bytes[DeviceLightState::kProfile]);

    // A re-read the device does not answer tells the main window nothing.
    this->m_device->addFault(FaultOn(CMD_READ_PROFILE_BLOCK));
    this->m_page->OnResync();
    EXPECT_EQ(1u, resynced.size());
    this->m_device->clearFaults();

    this->m_page->CloseNotifyChannel(channel.type);
    this->m_page->SetDeviceOption(nullptr);
    this->m_page->SetMainWindow(nullptr);
}

TYPED_TEST(PadHeadsetExchange, AFailedReadChangesNothingAndAWriteTheDeviceRefusesIsReported)
{
    this->Attach();
    ASSERT_EQ(1, this->m_page->ReadProfileBlock(nullptr));
    const DeviceLightState before = this->m_page->LightState();

    this->m_device->addFault(FaultOn(CMD_READ_PROFILE_BLOCK));
    int profile = -1;
    EXPECT_EQ(0, this->m_page->ReadProfileBlock(&profile));
    EXPECT_EQ(-1, profile);
    EXPECT_EQ(0, std::memcmp(before.bytes, this->m_page->LightState().bytes, sizeof(before.bytes)));
    this->m_device->clearFaults();

    // A device that refuses the write still answers: its configuration is closed. One that does not answer
    // is asked nothing more.
    for (const auto kind : {sim::CommandFault::Kind::Status, sim::CommandFault::Kind::NoReply}) {
        this->m_device->addFault(FaultOn(CMD_WRITE_PROFILE_BLOCK, kind));
        this->m_device->clearLog();
        EXPECT_EQ(0, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
        EXPECT_EQ(kind == sim::CommandFault::Kind::Status ? CMD_END_CONFIG : CMD_WRITE_PROFILE_BLOCK,
                  this->Commands().back());
        this->m_device->clearFaults();
    }
    EXPECT_EQ(1, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));

    this->m_page->CommandChannel().SetConnected(false);
    EXPECT_EQ(0, this->m_page->WriteSettingsBlock(0, 0, 1, 0, 0));
}

TEST(LightSettingsBlock, ConvertsModeAndSpeedThroughTheModeList)
{
    const std::vector<int> modes = {5, 9, 9, 3};
    uint8_t block[kLightBlockSize] = {};
    block[DeviceLightState::kMode] = 9;
    block[DeviceLightState::kSpeed] = 0;
    DeviceLightState state;
    DecodeLightSettingsBlock(block, modes, state);
    // The first position of a code; device speed 0 is the fastest step.
    EXPECT_EQ(1, state.bytes[DeviceLightState::kMode]);
    EXPECT_EQ(4, state.bytes[DeviceLightState::kSpeed]);
    block[DeviceLightState::kMode] = 77;
    block[DeviceLightState::kSpeed] = 9;
    DecodeLightSettingsBlock(block, modes, state);
    EXPECT_EQ(kUnlistedModePosition, state.bytes[DeviceLightState::kMode]);  // a code the list does not hold
    EXPECT_EQ(0, state.bytes[DeviceLightState::kSpeed]);
    // ... goes back to the device as the device holds it.
    uint8_t kept[kLightBlockSize] = {};
    kept[DeviceLightState::kMode] = 77;
    EncodeLightSettingsBlock(state, modes, kept);
    EXPECT_EQ(77, kept[DeviceLightState::kMode]);

    state.bytes[DeviceLightState::kMode] = 3;
    state.bytes[DeviceLightState::kSpeed] = 1;
    uint8_t sent[kLightBlockSize] = {};
    EncodeLightSettingsBlock(state, modes, sent);
    EXPECT_EQ(3, sent[DeviceLightState::kMode]);
    EXPECT_EQ(3, sent[DeviceLightState::kSpeed]);
}

class MousePadInfo : public PadHeadsetPageTest<CTolvarenMousePadDevice> {};

TEST_F(MousePadInfo, KeepsTheInformationBlockOnlyWhenItWasRead)
{
    Attach();
    m_page->ReadDeviceInfo(0);
    EXPECT_EQ(15, m_page->DeviceInfoBlock()[5]);
    EXPECT_EQ((std::vector<uint8_t>{CMD_BEGIN_CONFIG, CMD_READ_DEVICE_INFO, CMD_END_CONFIG}), Commands());

    m_device->write(sim::MemoryArea::Info, 5, {99});
    m_device->addFault(FaultOn(CMD_READ_DEVICE_INFO));
    m_page->ReadDeviceInfo(0);
    EXPECT_EQ(15, m_page->DeviceInfoBlock()[5]);
}

}  // namespace
