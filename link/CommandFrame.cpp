/*
 * Builds request frames and packs their 16-bit fields low byte first. Request fills in every field
 * before it stores the checksum; SetOffset alone does not refresh it, so a later change of offset
 * needs UpdateChecksum after it.
 */
#include "link/CommandFrame.h"

#include <algorithm>
#include <cstring>

uint16_t ComputeFrameChecksum(const uint8_t* frame)
{
    uint32_t sum = 0;
    // The sum starts past the checksum's own bytes, so storing the result does not change it. At
    // most it is 61 * 255 = 15555, which fits 16 bits.
    for (size_t i = CommandFrame::kCommandByte; i < CommandFrame::kSize; ++i)
        sum += frame[i];
    return static_cast<uint16_t>(sum);
}

CommandFrame CommandFrame::Request(uint8_t command, uint8_t dataLength, uint16_t offset,
                                   const uint8_t* data, size_t dataBytes)
{
    CommandFrame frame;
    frame.bytes[kReportIdByte] = kRequestReportId;
    frame.bytes[kCommandByte] = command;
    frame.bytes[kLengthByte] = dataLength;
    frame.SetOffset(offset);
    frame.bytes[kStatusByte] = 0;
    // dataLength is sent as given, independent of dataBytes, so a request can name a length and
    // carry no data.
    if (data != nullptr)
        std::memcpy(frame.bytes + kDataOffset, data, std::min(dataBytes, kMaxDataLength));
    frame.UpdateChecksum();
    return frame;
}

uint16_t CommandFrame::Offset() const
{
    return static_cast<uint16_t>(bytes[kOffsetLowByte] | (bytes[kOffsetHighByte] << 8));
}

uint16_t CommandFrame::StoredChecksum() const
{
    return static_cast<uint16_t>(bytes[kChecksumLowByte] | (bytes[kChecksumHighByte] << 8));
}

void CommandFrame::SetOffset(uint16_t offset)
{
    bytes[kOffsetLowByte] = static_cast<uint8_t>(offset & 0xFF);
    bytes[kOffsetHighByte] = static_cast<uint8_t>(offset >> 8);
}

void CommandFrame::UpdateChecksum()
{
    const uint16_t sum = ComputeFrameChecksum(bytes);
    bytes[kChecksumLowByte] = static_cast<uint8_t>(sum & 0xFF);
    bytes[kChecksumHighByte] = static_cast<uint8_t>(sum >> 8);
}
