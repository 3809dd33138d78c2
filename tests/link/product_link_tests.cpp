// The link against the simulator's own keyboards and mice: whole command
// sequences as the device pages run them, over the cable and the receiver.
#include "SimulatedProduct.h"

#include "link/DeviceCommandChannel.h"

#include <gtest/gtest.h>

namespace {

class ProductLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // IdentificationOnAChannelThatIsNotConnected depends on this model number: it expects the
        // value 3 in byte 3 of the identity block.
        sim::ProductConfig config;
        config.kind = sim::ProductKind::Mouse;
        config.model = 8;
        m_mouse = m_bus->addProduct("mouse", config);
    }

    // Opens the command interface that belongs to the mode, then sets the mode and the connected
    // flag by hand. If the open fails, the assertion leaves before either is set.
    void Connect(int mode)
    {
        const bool receiver = mode == DeviceCommandChannel::kReceiverMode;
        HidDevice& device = receiver ? m_channel.ReceiverDevice() : m_channel.WiredDevice();
        const std::wstring path = CommandInterfacePath(receiver ? m_mouse->receiver() : m_mouse->cable());
        ASSERT_TRUE(device.Open(path.c_str(), true, true, true, false));
        m_channel.SetConnectionMode(mode);
        m_channel.SetConnected(true);
    }

    // Declared first, so the bus is built before the mouse and the channel and outlives both.
    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    DeviceCommandChannel m_channel;
};

TEST_F(ProductLink, ConnectReadOverTheCable)
{
    Connect(DeviceCommandChannel::kWiredMode);
    uint8_t info[kDeviceInfoBlockSize] = {};
    ASSERT_EQ(m_channel.BeginConfig(), kCommandSuccess);
    ASSERT_EQ(m_channel.ReadDeviceInfo(info), kCommandSuccess);
    EXPECT_EQ(sim::Bytes(info, info + sizeof(info)), m_mouse->read(sim::MemoryArea::Info, 0, sizeof(info)));

    // Byte 5 of the info block is the number of key slots, and each slot takes three code bytes.
    // ReadKeyCodes is given no length, so the size is set on the channel first.
    const int slots = info[5];
    ASSERT_EQ(slots, m_mouse->keySlots());
    ASSERT_TRUE(m_channel.SetTransferSize(static_cast<uint16_t>(3 * slots)));
    uint8_t codes[512] = {};
    ASSERT_EQ(m_channel.ReadKeyCodes(codes), kCommandSuccess);
    EXPECT_EQ(sim::Bytes(codes, codes + 3 * slots), m_mouse->read(sim::MemoryArea::KeyCodes, 0, 3 * slots));
    ASSERT_EQ(m_channel.EndConfig(), kCommandSuccess);

    // A depth of 0 shows that EndConfig closed what BeginConfig opened.
    const sim::ProductCounters counters = m_mouse->counters();
    EXPECT_EQ(counters.checksumErrors, 0);
    EXPECT_EQ(counters.unknownCommands, 0);
    EXPECT_EQ(counters.configDepth, 0);
}

TEST_F(ProductLink, SettingsBlockThroughTheReceiver)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    ASSERT_TRUE(m_channel.QueryLink());
    uint8_t block[128];
    // Runs from 255 down to 128, so no two bytes are equal and a piece written to the wrong offset
    // shows in the comparison.
    for (int i = 0; i < 128; ++i)
        block[i] = static_cast<uint8_t>(255 - i);
    ASSERT_EQ(m_channel.WriteProfileBlock(block, sizeof(block), 128), kCommandSuccess);
    EXPECT_EQ(m_mouse->read(sim::MemoryArea::Settings, 128, 128), sim::Bytes(block, block + 128));

    uint8_t back[128] = {};
    ASSERT_EQ(m_channel.ReadProfileBlock(back, sizeof(back), 128), kCommandSuccess);
    EXPECT_EQ(sim::Bytes(back, back + 128), sim::Bytes(block, block + 128));
    // Transfers over the receiver are split into pieces of at most 24 bytes, so 128 bytes take at
    // least six commands: five full ones carry 120 and the sixth has 8 left.
    for (const sim::CommandRecord& record : m_mouse->log()) {
        if (record.command == CMD_WRITE_PROFILE_BLOCK || record.command == CMD_READ_PROFILE_BLOCK) {
            EXPECT_LE(record.length, 24);
        }
    }

    const uint8_t frame[45] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                               24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
    ASSERT_EQ(m_channel.WriteLightFrame(frame, sizeof(frame)), kCommandSuccess);
    EXPECT_EQ(m_mouse->lastLightFrame(), sim::Bytes(frame, frame + sizeof(frame)));
}

TEST_F(ProductLink, ReceiverWhoseMouseIsOff)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    // The receiver stays open while its mouse is gone, so the read must report the missing link
    // and not a general failure.
    m_mouse->setLinked(false);
    EXPECT_FALSE(m_channel.QueryLink());
    uint8_t info[kDeviceInfoBlockSize];
    EXPECT_EQ(m_channel.ReadDeviceInfo(info), kCommandNotLinked);
    m_mouse->setLinked(true);
    EXPECT_TRUE(m_channel.QueryLink());
    EXPECT_EQ(m_channel.ReadDeviceInfo(info), kCommandSuccess);
}

TEST_F(ProductLink, IdentificationOnAChannelThatIsNotConnected)
{
    // Opens the wired device directly, without Connect, so no mode is set and the channel is not
    // marked connected. The identity must be readable in that state.
    ASSERT_TRUE(m_channel.WiredDevice().Open(CommandInterfacePath(m_mouse->cable()).c_str(), true, true, true, false));
    m_channel.BeginConfigOnce();
    uint8_t identity[kDeviceIdBlockSize] = {};
    ASSERT_EQ(m_channel.ReadDeviceId(identity), kCommandSuccess);
    EXPECT_EQ(identity[3], 3);  // model 8 shares its VID and PID with model 7
}

TEST_F(ProductLink, StatusFaultInTheMiddleOfATransfer)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    sim::CommandFault fault;
    fault.kind = sim::CommandFault::Kind::Status;
    fault.command = CMD_READ_DEVICE_INFO;
    // The first piece covers bytes 0 to 23 and succeeds; the piece starting at 24 is rejected.
    fault.offset = 24;
    fault.value = 0xFE;
    fault.times = 1;
    m_mouse->addFault(fault);
    // Clearing the log leaves just the commands of this read to count.
    m_mouse->clearLog();
    uint8_t info[kDeviceInfoBlockSize];
    EXPECT_EQ(m_channel.ReadDeviceInfo(info), kCommandStatusRejected);
    // Two commands mean that the transfer stopped at the rejected piece. The fault fires once, so
    // a retry would have succeeded and appeared as a further command.
    EXPECT_EQ(m_mouse->log().size(), 2u);
}

}  // namespace
