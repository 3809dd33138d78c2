/*
 * Checks, byte by byte, the 64-byte request that CommandFrame::Request builds. Byte 0 is 0x04,
 * bytes 1 and 2 hold the checksum with the low byte first, byte 3 the command, byte 4 the data
 * length, bytes 5 to 7 the offset, and data starts at byte 8. Bytes copies a frame into a vector
 * so that one comparison covers the whole frame, unused bytes included.
 */
#include "link/CommandFrame.h"
#include "link/DeviceCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Bytes(const CommandFrame& frame)
{
    return std::vector<uint8_t>(frame.bytes, frame.bytes + CommandFrame::kSize);
}

TEST(CommandFrame, BeginConfigRequestCarriesChecksumOfOne)
{
    std::vector<uint8_t> expected(64, 0);
    expected[0] = 0x04;
    expected[1] = 0x01;
    expected[3] = 0x01;
    EXPECT_EQ(Bytes(CommandFrame::Request(CMD_BEGIN_CONFIG, 0, 0)), expected);
}

TEST(CommandFrame, ReadDeviceIdRequestSumsCommandAndLength)
{
    // The sum leaves out the 0x04 in byte 0: 0x30 + 0x06 = 0x36.
    std::vector<uint8_t> expected(64, 0);
    expected[0] = 0x04;
    expected[1] = 0x36;
    expected[3] = 0x30;
    expected[4] = 0x06;
    EXPECT_EQ(Bytes(CommandFrame::Request(CMD_READ_DEVICE_ID, 6, 0)), expected);
}

TEST(CommandFrame, OffsetIsLittleEndianAndDataStartsAtByteEight)
{
    const uint8_t data[56] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const CommandFrame frame = CommandFrame::Request(CMD_WRITE_PROFILE_BLOCK, 56, 0x0180, data, sizeof(data));
    EXPECT_EQ(frame.bytes[5], 0x80);
    EXPECT_EQ(frame.bytes[6], 0x01);
    EXPECT_EQ(frame.bytes[7], 0x00);
    EXPECT_EQ(frame.bytes[8], 0xFF);
    EXPECT_EQ(frame.bytes[63], 0xFF);
    // 0x06 + 56 (length) + 0x80 + 0x01 + 56 * 0xFF, wrapped to 16 bits.
    const uint16_t sum = static_cast<uint16_t>(0x06 + 56 + 0x80 + 0x01 + 56 * 0xFF);
    // The terms add up to 14471, or 0x3887; the stored bytes and a fresh computation must both
    // give it.
    EXPECT_EQ(frame.StoredChecksum(), sum);
    EXPECT_EQ(ComputeFrameChecksum(frame.bytes), sum);
}

}  // namespace
