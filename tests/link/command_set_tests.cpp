/*
 * Drives DeviceCommandChannel against a scripted device and checks both the frames it sends and
 * the bytes it hands back. Each test connects in wired or receiver mode, runs channel calls and
 * compares their results, the device's recorded requests or both. Some tests first set a transfer
 * size, or a responder that decides the reply to a request. The request log grows until
 * ClearRequests, so a test that counts frames must allow for earlier calls.
 */
#include "BusFixture.h"

#include <functional>

namespace {

using Shapes = std::vector<std::pair<int, int>>;
using CommandSet = BusFixture;

// One row of the chunk table: mode and transferSize set up the link, operation makes one channel
// call, and command and shapes say which frames must result. transferSize sets the length for
// calls such as ReadKeyCodes that are given none, while ReadDeviceInfo reads 34 bytes even when it
// is 512.
struct ChunkCase {
    const char* name;
    int mode;
    uint16_t transferSize;
    std::function<int(DeviceCommandChannel&)> operation;
    uint8_t command;
    Shapes shapes;  // (data length, offset) of each frame
};

// In these rows a frame carries up to 56 data bytes by cable and up to 24 through the receiver,
// except that WriteShootData uses 56 on both. So 120 bytes by cable become 56, 56 and 8 at offsets
// 0, 56 and 112. Custom colours start at group times 512, which puts group 2 at 1024.
// ReadKeyLedMap asks for a third of the transfer size, 11 bytes of 33.
TEST_F(CommandSet, TransfersAreCutIntoChunksOfTheLink)
{
    // Static storage lets the lambdas below use the buffer without capturing it.
    static uint8_t buffer[1024];
    const int wired = DeviceCommandChannel::kWiredMode;
    const int receiver = DeviceCommandChannel::kReceiverMode;
    const ChunkCase cases[] = {
        {"device info, wired", wired, 512, [](DeviceCommandChannel& c) { return c.ReadDeviceInfo(buffer); },
         CMD_READ_DEVICE_INFO, {{34, 0}}},
        {"device info, receiver", receiver, 512, [](DeviceCommandChannel& c) { return c.ReadDeviceInfo(buffer); },
         CMD_READ_DEVICE_INFO, {{24, 0}, {10, 24}}},
        {"key codes, 11 slots, receiver", receiver, 33,
         [](DeviceCommandChannel& c) { return c.ReadKeyCodes(buffer); }, CMD_READ_KEY_CODES, {{24, 0}, {9, 24}}},
        {"key LED map, 11 slots, receiver", receiver, 33,
         [](DeviceCommandChannel& c) { return c.ReadKeyLedMap(buffer); }, CMD_READ_KEY_LED_MAP, {{11, 0}}},
        {"key assignments, 40 slots, wired", wired, 120,
         [](DeviceCommandChannel& c) { return c.WriteKeyAssignments(buffer, 0); }, CMD_WRITE_KEY_ASSIGNMENTS,
         {{56, 0}, {56, 56}, {8, 112}}},
        {"second key table, wired", wired, 112,
         [](DeviceCommandChannel& c) { return c.WriteSecondKeyAssignments(buffer, 0); },
         CMD_WRITE_SECOND_KEY_ASSIGNMENTS, {{56, 0}, {56, 56}}},
        {"read key assignments, receiver", receiver, 30,
         [](DeviceCommandChannel& c) { return c.ReadKeyAssignments(buffer, 0); }, CMD_READ_KEY_ASSIGNMENTS,
         {{24, 0}, {6, 24}}},
        {"shoot data, wired", wired, 512, [](DeviceCommandChannel& c) { return c.WriteShootData(buffer, 120); },
         CMD_WRITE_SHOOT_DATA, {{56, 0}, {56, 56}, {8, 112}}},
        {"shoot data, receiver", receiver, 512,
         [](DeviceCommandChannel& c) { return c.WriteShootData(buffer, 120); }, CMD_WRITE_SHOOT_DATA,
         {{56, 0}, {56, 56}, {8, 112}}},
        {"macros, receiver", receiver, 512, [](DeviceCommandChannel& c) { return c.WriteMacroData(buffer, 50); },
         CMD_WRITE_MACROS, {{24, 0}, {24, 24}, {2, 48}}},
        {"profile block at 128, wired", wired, 512,
         [](DeviceCommandChannel& c) { return c.WriteProfileBlock(buffer, 128, 128); }, CMD_WRITE_PROFILE_BLOCK,
         {{56, 128}, {56, 184}, {16, 240}}},
        {"profile index, receiver", receiver, 512,
         [](DeviceCommandChannel& c) { return c.ReadProfileBlock(buffer, 1, 0); }, CMD_READ_PROFILE_BLOCK,
         {{1, 0}}},
        {"custom colours of group 2, wired", wired, 512,
         [](DeviceCommandChannel& c) { return c.WriteCustomColors(buffer, 60, 2, 512); }, CMD_WRITE_CUSTOM_COLORS,
         {{56, 1024}, {4, 1080}}},
        {"read custom colours of group 1, receiver", receiver, 512,
         [](DeviceCommandChannel& c) { return c.ReadCustomColors(buffer, 30, 1, 512); }, CMD_READ_CUSTOM_COLORS,
         {{24, 512}, {6, 536}}},
        {"light frame of 15 LEDs, receiver", receiver, 512,
         [](DeviceCommandChannel& c) { return c.WriteLightFrame(buffer, 45); }, CMD_LIGHT_FRAME,
         {{24, 0}, {21, 24}}},
        {"status, wired", wired, 512, [](DeviceCommandChannel& c) { return c.ReadStatus(buffer, 6, 0); },
         CMD_READ_STATUS, {{6, 0}}},
        {"empty transfer sends nothing", wired, 0, [](DeviceCommandChannel& c) { return c.ReadKeyCodes(buffer); },
         CMD_READ_KEY_CODES, {}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new channel for each row keeps the mode and transfer size of the previous row from
        // carrying over.
        m_channel = std::make_unique<DeviceCommandChannel>();
        Connect(c.mode);
        ASSERT_TRUE(m_channel->SetTransferSize(c.transferSize));
        // Cleared after the link is set up, so that RequestShapes sees only the frames of the
        // operation itself.
        m_device->ClearRequests();
        EXPECT_EQ(c.operation(*m_channel), kCommandSuccess);
        EXPECT_EQ(RequestShapes(), c.shapes);
        // For the empty transfer this loop has nothing to visit; the comparison with an empty
        // shapes list covers that row.
        for (const sim::Bytes& request : m_device->Requests()) {
            EXPECT_EQ(request[0], 0x04);
            EXPECT_EQ(request[3], c.command);
            EXPECT_EQ(request[1] | (request[2] << 8), ComputeFrameChecksum(request.data()));
        }
    }
}

// The 33 bytes arrive as chunks of 24 and 9. The expected value depends on the position alone, so
// a second chunk copied to the wrong place shows up from index 24 on. The 0xEE at index 33 is a
// guard that must survive, because the call may write exactly the transfer size.
TEST_F(CommandSet, ReadChunksLandAtTheirPositions)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    ASSERT_TRUE(m_channel->SetTransferSize(33));
    uint8_t codes[40];
    std::fill(std::begin(codes), std::end(codes), 0xEE);
    ASSERT_EQ(m_channel->ReadKeyCodes(codes), kCommandSuccess);
    for (unsigned i = 0; i < 33; ++i)
        EXPECT_EQ(codes[i], ScriptedCommandDevice::MemoryByte(i)) << i;
    EXPECT_EQ(codes[33], 0xEE);

    uint8_t info[kDeviceInfoBlockSize + 1];
    // One byte beyond the block serves as a guard: the last chunk must copy only its remaining 10
    // bytes, not a full chunk.
    info[kDeviceInfoBlockSize] = 0xEE;
    ASSERT_EQ(m_channel->ReadDeviceInfo(info), kCommandSuccess);
    for (unsigned i = 0; i < kDeviceInfoBlockSize; ++i)
        EXPECT_EQ(info[i], ScriptedCommandDevice::MemoryByte(i)) << i;
    EXPECT_EQ(info[kDeviceInfoBlockSize], 0xEE);

    // A status read never copies more than one frame's data.
    uint8_t status[80];
    std::fill(std::begin(status), std::end(status), 0xEE);
    // Asking for 80 bytes still counts as success. Index 55 being filled also shows that a status
    // read is not held to the receiver's 24-byte chunks.
    ASSERT_EQ(m_channel->ReadStatus(status, 80, 0), kCommandSuccess);
    EXPECT_EQ(status[55], ScriptedCommandDevice::MemoryByte(55));
    EXPECT_EQ(status[56], 0xEE);
}

// By cable 70 bytes make frames of 56 and 14. The values run from 0x80 to 0xC5, so no data byte
// can be mistaken for padding: the second frame must hold 0xB8 to 0xC5 followed by 42 zeros.
TEST_F(CommandSet, WrittenChunksCarryTheirSlice)
{
    Connect(DeviceCommandChannel::kWiredMode);
    uint8_t block[70];
    for (int i = 0; i < 70; ++i)
        block[i] = static_cast<uint8_t>(0x80 + i);
    ASSERT_EQ(m_channel->WriteProfileBlock(block, 70, 0), kCommandSuccess);
    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(sim::Bytes(requests[0].begin() + 8, requests[0].end()), sim::Bytes(block, block + 56));
    sim::Bytes tail(block + 56, block + 70);
    tail.resize(56, 0);
    EXPECT_EQ(sim::Bytes(requests[1].begin() + 8, requests[1].end()), tail);
}

// The responder accepts each frame but the one at offset 24, the second chunk on the receiver
// link, so the failure comes in the middle of a transfer. Status 0xFF must come back as
// kCommandStatusFailed and 0xFE as kCommandStatusRejected. Sent in full, the 100 macro bytes would
// take five frames, four of 24 and one of 4.
TEST_F(CommandSet, FailureStatusStopsTheTransfer)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    const uint8_t statuses[] = {0xFF, 0xFE};
    const int results[] = {kCommandStatusFailed, kCommandStatusRejected};
    for (int i = 0; i < 2; ++i) {
        const uint8_t status = statuses[i];
        // The device read at the end of the previous round also left requests in the log, which
        // would spoil the count of two.
        m_device->ClearRequests();
        m_device->SetResponder([status](const sim::Bytes& request) {
            const bool second = (request[5] | (request[6] << 8)) == 24;
            return std::vector<ScriptedCommandDevice::Reply>{
                {ScriptedCommandDevice::Answer(request, second ? status : 0x01)}};
        });
        uint8_t macros[100] = {};
        EXPECT_EQ(m_channel->WriteMacroData(macros, sizeof(macros)), results[i]);
        EXPECT_EQ(m_device->Requests().size(), 2u);  // the remaining chunks are not sent
        // The 34 bytes are read as 24 and 10, so the read meets the same bad status at offset 24.
        EXPECT_EQ(m_channel->ReadDeviceInfo(macros), results[i]);
    }
    m_device->SetResponder([](const sim::Bytes& request) {
        return std::vector<ScriptedCommandDevice::Reply>{{ScriptedCommandDevice::Answer(request, 0xFF)}};
    });
    EXPECT_EQ(m_channel->BeginConfig(), kCommandStatusFailed);
    EXPECT_EQ(m_channel->EndConfig(), kCommandStatusFailed);
}

// Banks 1 and 2 must be refused before the first frame goes out, which the empty request log
// proves; a later check would let part of a table reach the device.
TEST_F(CommandSet, KeyTablesKnowOnlyBankZero)
{
    Connect(DeviceCommandChannel::kWiredMode);
    uint8_t table[512] = {};
    EXPECT_EQ(m_channel->WriteKeyAssignments(table, 1), kCommandBadBank);
    EXPECT_EQ(m_channel->WriteSecondKeyAssignments(table, 2), kCommandBadBank);
    EXPECT_EQ(m_channel->ReadKeyAssignments(table, 1), kCommandBadBank);
    EXPECT_TRUE(m_device->Requests().empty());
}

// Each of the four calls must send exactly one frame, in call order, so the index into the log
// identifies the call.
TEST_F(CommandSet, SingleFrameCommands)
{
    Connect(DeviceCommandChannel::kWiredMode);
    EXPECT_EQ(m_channel->BeginConfig(), kCommandSuccess);
    EXPECT_EQ(m_channel->EndConfig(), kCommandSuccess);
    EXPECT_EQ(m_channel->StartSoftLight(), kCommandSuccess);
    uint8_t id[6] = {};
    EXPECT_EQ(m_channel->ReadDeviceId(id), kCommandSuccess);
    const std::vector<sim::Bytes> requests = m_device->Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0][3], CMD_BEGIN_CONFIG);
    EXPECT_EQ(requests[1][3], CMD_END_CONFIG);
    EXPECT_EQ(requests[2][3], CMD_START_SOFT_LIGHT);
    sim::Bytes readId(64, 0);
    readId[0] = 0x04;
    readId[1] = 0x36;
    readId[3] = 0x30;
    readId[4] = 0x06;
    EXPECT_EQ(requests[3], readId);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(id[i], ScriptedCommandDevice::MemoryByte(i));
}

// QueryLink reports a link when byte 8 or byte 9 of the reply is 0xFF and the status is not a
// failure. Status 0 passes here as well as 0x01, while 0xFF and 0xFE outweigh the data bytes, so a
// reply with all three bytes at 0xFF is not linked.
TEST_F(CommandSet, LinkTestOnTheReceiver)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    struct Case {
        uint8_t status, byte8, byte9;
        bool linked;
    };
    const Case cases[] = {
        {0, 0xFF, 0, true}, {0, 0, 0xFF, true}, {0x01, 0xFF, 0xFF, true},
        {0, 0x01, 0x00, false}, {0xFF, 0xFF, 0xFF, false}, {0xFE, 0xFF, 0, false},
    };
    for (const Case& c : cases) {
        m_device->SetResponder([c](const sim::Bytes&) {
            sim::Bytes reply = ScriptedCommandDevice::ReplyFor(CMD_LINK_TEST, c.status);
            reply[8] = c.byte8;
            reply[9] = c.byte9;
            return std::vector<ScriptedCommandDevice::Reply>{{reply}};
        });
        EXPECT_EQ(m_channel->QueryLink(), c.linked)
            << int(c.status) << " " << int(c.byte8) << " " << int(c.byte9);
    }
    // Six rows give six requests, so a negative answer is not followed by a second try.
    EXPECT_EQ(m_device->Requests().size(), 6u);
    EXPECT_EQ(m_device->Requests()[0][3], CMD_LINK_TEST);

    // With the product off the bus, QueryLink must still answer with a plain false.
    m_bus->unplug("mouse");
    EXPECT_FALSE(m_channel->QueryLink());
}

}  // namespace
