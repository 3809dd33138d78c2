// Which links of a device the firmware check offers to update, by model and HID version numbers.
#include "app/firmware/FirmwareCheck.h"

#include <gtest/gtest.h>

using firmware_check::Link;
using firmware_check::OutdatedLinks;

namespace {

// The lists are compared as vectors, so the order of the links counts too: the cable must come
// before the receiver.
struct Row {
    int model;
    uint16_t cable;
    uint16_t receiver;
    std::vector<Link> expected;
};

TEST(FirmwareCheck, OpensOneWindowPerOldLinkCableFirst)
{
    // The minimum depends on the model as well as the link: receiver 0x0100 is old for model 8 but
    // current for model 14, and cable 0x0108 is old for model 7 while 0x0102 is current for model
    // 14.
    const Row rows[] = {
        {7, 0x0108, 0x0103, {Link::Cable, Link::Receiver}},
        {8, 0x0108, 0x0103, {Link::Cable, Link::Receiver}},
        {7, 0x0109, 0x0104, {}},                 // at the minimum: current
        {7, 0x0105, 0x0110, {Link::Cable}},
        {8, 0x0200, 0x0100, {Link::Receiver}},
        {13, 0x0101, 0x00FF, {Link::Cable, Link::Receiver}},
        {14, 0x0102, 0x0100, {}},
        {13, 0x0101, 0x0000, {Link::Cable}},     // a version of 0 was never read: not old
        {7, 0x0000, 0x0000, {}},
        {4, 0x0001, 0x0001, {}},                 // models without an updater
        {9, 0x0001, 0x0001, {}},
        {-1, 0x0001, 0x0001, {}},
        {19, 0x0001, 0x0001, {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OutdatedLinks(row.model, row.cable, row.receiver), row.expected)
            << "model " << row.model << " cable " << row.cable << " receiver " << row.receiver;
}

}  // namespace

#include "app/firmware/WorkToolRecord.h"
#include "link/ModelTables.h"

namespace {

TEST(WorkToolRecord, HeaderThenOneTriplePerNamedModel)
{
    const auto record = worktool::BuildRecord();
    EXPECT_EQ(1024u, sizeof(record));
    const int32_t header[] = {2, 3, 0, 2, 19};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(header[i], record[i]) << i;
    // The triple of row r starts at 5 + 3r, after the five header values. Rows 0 to 3 take 5 to
    // 16, so row 4 starts at 17 and row 18 ends at 61.
    for (int i = 5; i <= 16; ++i) EXPECT_EQ(0, record[i]) << "generic rows stay empty: " << i;
    for (int row = 4; row < 19; ++row) {
        EXPECT_EQ(DeviceOptionTable[row].vendorId, record[5 + 3 * row]) << row;
        EXPECT_EQ(DeviceOptionTable[row].productId, record[6 + 3 * row]) << row;
        EXPECT_EQ(DeviceOptionTable[row].deviceKind, record[7 + 3 * row]) << row;
    }
    // 1024 bytes hold 256 four-byte values; those after the last triple must be zero.
    for (int i = 62; i < 256; ++i) EXPECT_EQ(0, record[i]) << i;
}

}  // namespace
