#pragma once

#include <cstddef>
#include <cstdint>

// The 64-byte report of the vendor command protocol. Requests and replies share
// this layout; every offset into a frame is named here and nowhere else.
struct CommandFrame {
    static constexpr size_t kSize = 64;
    static constexpr size_t kReportIdByte = 0;
    static constexpr size_t kChecksumLowByte = 1;
    static constexpr size_t kChecksumHighByte = 2;
    static constexpr size_t kCommandByte = 3;
    static constexpr size_t kLengthByte = 4;
    static constexpr size_t kOffsetLowByte = 5;
    static constexpr size_t kOffsetHighByte = 6;
    static constexpr size_t kStatusByte = 7;
    static constexpr size_t kDataOffset = 8;
    static constexpr size_t kMaxDataLength = kSize - kDataOffset;  // 56

    static constexpr uint8_t kRequestReportId = 0x04;
    static constexpr uint8_t kStatusFailed = 0xFF;    // -> kCommandStatusFailed
    static constexpr uint8_t kStatusRejected = 0xFE;  // -> kCommandStatusRejected
    static constexpr uint8_t kNotLinkedEcho = 0xAA;   // receiver without its device

    uint8_t bytes[kSize] = {};

    // A complete request: report id, command, data length, offset, up to 56
    // data bytes (the rest zero) and the checksum over bytes 3..63.
    static CommandFrame Request(uint8_t command, uint8_t dataLength, uint16_t offset,
                                const uint8_t* data = nullptr, size_t dataBytes = 0);

    uint8_t Command() const { return bytes[kCommandByte]; }
    uint8_t DataLength() const { return bytes[kLengthByte]; }
    uint16_t Offset() const;
    uint8_t Status() const { return bytes[kStatusByte]; }
    const uint8_t* Data() const { return bytes + kDataOffset; }
    uint16_t StoredChecksum() const;

    void SetOffset(uint16_t offset);
    void UpdateChecksum();
};

// Low 16 bits of the sum of bytes 3..63 of a 64-byte frame.
uint16_t ComputeFrameChecksum(const uint8_t* frame);
