/*
 * Builds the offer report and the content packet of an update as byte vectors, and words reject
 * reasons for the log. Nothing here talks to a device or keeps state. Each builder fills a fresh
 * zeroed buffer, and a requested length below the layout's minimum is raised to it, so writes at
 * the fixed offsets stay inside.
 */
#include "engine/CfuReports.h"

#include <algorithm>
#include <cstring>

namespace cfu {

const char* offer_response::RejectReasonText(int reason)
{
    static const char* const kReasons[] = {
        "older or same firmware",        // 0x00
        "component not valid",           // 0x01
        "swap pending",                  // 0x02
        "firmware mismatch",             // 0x03
        "bank not allowed",              // 0x04
        "platform not allowed",          // 0x05
        "milestone not allowed",         // 0x06
        "protocol revision not valid",   // 0x07
        "hardware variant not allowed",  // 0x08
    };
    if (reason >= 0 && reason < static_cast<int>(sizeof(kReasons) / sizeof(kReasons[0])))
        return kReasons[reason];
    return reason >= 0xE0 && reason <= 0xFF ? "vendor reason" : "unknown reason";
}

std::vector<uint8_t> BuildOfferReport(const uint8_t* offerBytes, size_t offerLength, uint32_t offerFlags,
                                      uint8_t reportId, size_t reportLength)
{
    uint8_t offerCopy[offer::kSize] = {};
    // A shorter offer keeps zeros in its tail, a longer one is cut to 16 bytes.
    std::memcpy(offerCopy, offerBytes, std::min(offerLength, offer::kSize));

    // Bits 6 and 7 stored in the offer are dropped, so offerFlags alone decides them: with
    // 0x000100, byte 0xC5 becomes 0x05 and then 0x45.
    uint8_t flags = offerCopy[offer::kFlagsByte] & 0x3F;
    if (offerFlags & 0xFF)
        flags |= offer::kForceIgnoreVersion;
    if ((offerFlags >> 8) & 0xFF)
        flags |= offer::kForceReset;
    offerCopy[offer::kFlagsByte] = flags;

    if ((offerFlags >> 16) & 0xFF)
        offerCopy[offer::kVariantByte] |= offer::kVariantFlag;
    else
        offerCopy[offer::kVariantByte] &= static_cast<uint8_t>(~offer::kVariantFlag);

    std::vector<uint8_t> report(std::max(reportLength, offer::kReportMinLength), 0);
    report[0] = reportId;
    std::memcpy(&report[1], offerCopy, offer::kSize);
    return report;
}

std::vector<uint8_t> BuildContentPacket(const PayloadRecord* records, int index, int count, uint8_t reportId,
                                        size_t reportLength)
{
    std::vector<uint8_t> packet(std::max(reportLength, content::kReportMinLength), 0);
    const PayloadRecord& record = records[index];
    packet[0] = reportId;
    // A one-record payload is both first and last block: without the last-block flag a device never
    // completes the update.
    uint8_t flags = 0;
    if (index == 0)
        flags |= content::kFirstBlock;
    if (index == count - 1)
        flags |= content::kLastBlock;
    packet[content::kFlags] = flags;
    packet[content::kLength] = record.length;
    // The sequence number keeps 16 bits, so index 65536 goes out as 0.
    WriteLe16(&packet[content::kSequence], static_cast<uint16_t>(index));
    // With records at 0x8000 and 0x8034, the second packet carries 0x34.
    WriteLe32(&packet[content::kAddress], record.address - records[0].address);
    // Copies all 52 bytes whatever record.length says, so record.data must hold that many.
    std::memcpy(&packet[content::kData], record.data, content::kDataSize);
    return packet;
}

}  // namespace cfu
