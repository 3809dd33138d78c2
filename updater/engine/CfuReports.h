// Byte layouts of the CFU reports as they travel over HID, each report with its HID report id in byte 0.
// Every offset of the firmware-version report, the offer, the content packet and the two responses is named here
// and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/CfuImage.h"

namespace cfu {

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Firmware-version report (feature report); only its first 61 bytes are used.
namespace version {
constexpr size_t kReportSize = 61;
constexpr size_t kComponentCount = 1;
constexpr size_t kHeader = 1;               // bytes 1-4 form the description header
constexpr size_t kMaxComponents = 7;
constexpr size_t VersionWord(size_t j) { return 5 + 8 * j; }
constexpr size_t InfoWord(size_t j) { return 9 + 8 * j; }
constexpr size_t kComponent0Bank = 9;       // bits 0-1
constexpr size_t kComponent0Id = 10;
// Fields of a component's information word.
inline uint32_t InfoBank(uint32_t info) { return info & 0x03; }
inline uint32_t InfoBudRole(uint32_t info) { return (info >> 2) & 0x03; }
inline uint32_t InfoComponentId(uint32_t info) { return (info >> 8) & 0xFF; }
}  // namespace version

// The 16 offer bytes (as stored in the offer file).
namespace offer {
constexpr size_t kSize = 16;
constexpr size_t kFlagsByte = 1;            // bits 0-3 tag, bit 6 force reset, bit 7 force ignore version
constexpr uint8_t kTagMask = 0x0F;
constexpr uint8_t kForceIgnoreVersion = 0x80;
constexpr uint8_t kForceReset = 0x40;
constexpr size_t kVariantByte = 10;
constexpr uint8_t kVariantFlag = 0x04;
constexpr size_t kBankByte = 12;            // bits 4-5
// Offer output report: report id, then the 16 offer bytes, then zeros.
constexpr size_t kReportMinLength = 1 + kSize;
}  // namespace offer

// Offer response (input report).
namespace offer_response {
constexpr size_t kRejectReason = 9;
constexpr size_t kStatus = 13;
constexpr size_t kMinLength = kStatus + 1;
enum Status : int { Skip = 0x00, Accept = 0x01, Reject = 0x02, Busy = 0x03, CommandReady = 0x04, NotSupported = 0xFF };
// What a reject reason means, for the log ("vendor reason" from 0xE0 on, "unknown reason" for the rest).
const char* RejectReasonText(int reason);
}  // namespace offer_response

// Content packet (output report).
namespace content {
constexpr size_t kFlags = 1;
constexpr size_t kLength = 2;
constexpr size_t kSequence = 3;             // 16-bit
constexpr size_t kAddress = 5;              // 32-bit, relative to the first record
constexpr size_t kData = 9;                 // 52 bytes
constexpr size_t kDataSize = 52;
constexpr size_t kReportMinLength = kData + kDataSize;   // 61
constexpr uint8_t kFirstBlock = 0x80;
constexpr uint8_t kLastBlock = 0x40;
}  // namespace content

// Content response (input report).
namespace content_response {
constexpr size_t kSequence = 1;             // 16-bit
constexpr size_t kStatus = 5;
constexpr size_t kMinLength = kStatus + 1;
constexpr int kSuccess = 0;
constexpr int kEndPayload = 2;
}  // namespace content_response

// The offer output report of `reportLength` bytes (at least offer::kReportMinLength), with the offer flags of the
// engine applied to offer bytes 1 and 10.
std::vector<uint8_t> BuildOfferReport(const uint8_t* offerBytes, size_t offerLength, uint32_t offerFlags,
                                      uint8_t reportId, size_t reportLength);

// The content packet of record `index` of `count` records, `reportLength` bytes (at least
// content::kReportMinLength).
std::vector<uint8_t> BuildContentPacket(const PayloadRecord* records, int index, int count, uint8_t reportId,
                                        size_t reportLength);

}  // namespace cfu
