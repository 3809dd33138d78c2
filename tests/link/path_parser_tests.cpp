/*
 * Checks the four functions that read vendor id, product id, interface number and collection from
 * a device interface path. One parameterised test runs each table row through all four, so a new
 * path shape needs just a new row. The rows fix that upper and lower case give the same numbers,
 * that digits are hexadecimal (col1f is 0x1F), and that a missing marker or one without digits
 * gives 0.
 */
#include "link/HidPathParsers.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const wchar_t* path;
    uint16_t vendorId;
    uint16_t productId;
    uint16_t interfaceNumber;
    uint16_t collection;
};

class PathParsers : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathParsers, ReadTheNumbersBehindTheirMarkers)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(ParseVendorId(c.path), c.vendorId);
    EXPECT_EQ(ParseProductId(c.path), c.productId);
    EXPECT_EQ(ParseInterfaceNumber(c.path), c.interfaceNumber);
    EXPECT_EQ(ParseCollection(c.path), c.collection);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathParsers,
    ::testing::Values(
        PathCase{L"\\\\?\\hid#vid_38ee&pid_000b&mi_01&col02#7&1a2b3c&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030}",
                 0x38EE, 0x000B, 1, 2},
        PathCase{L"\\\\?\\HID#VID_38EE&PID_000B&MI_01&COL02#7&1A2B3C&0&0001#{4D1E55B2-F16F-11CF-88CB-001111000030}",
                 0x38EE, 0x000B, 1, 2},
        PathCase{L"\\\\?\\hid#vid_320f&pid_5151&mi_03#8&2b&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", 0x320F,
                 0x5151, 3, 0},
        PathCase{L"\\\\?\\hid#vid_1234&pid_abcd#6&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}", 0x1234, 0xABCD, 0,
                 0},
        // Only the low 16 bits of a longer number count.
        PathCase{L"vid_123456&pid_0&mi_&col1f", 0x3456, 0, 0, 0x1F},
        PathCase{L"", 0, 0, 0, 0}));

// A null path must count as a path without markers, as the empty string does in the table.
TEST(PathParsersNull, NullPathGivesZero)
{
    EXPECT_EQ(ParseVendorId(nullptr), 0);
    EXPECT_EQ(ParseCollection(nullptr), 0);
}

}  // namespace
