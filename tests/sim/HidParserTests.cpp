// HidP_* answers for the simulated report layouts.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "sim/InterfaceLayouts.h"

using namespace simtest;

namespace {

// Checks what the HidP parser calls answer for simulated report layouts, from capabilities down to
// single usages in a raw report. Opened takes a path from the bus, opens it and loads the
// preparsed data and capabilities that the tests then query. If a step fails, data stays null or
// caps stays zeroed, so tests assert on data before relying on the rest. The destructor releases
// whatever was obtained. The last test needs no device and checks the text form of a layout alone.
struct Opened {
    HANDLE handle = INVALID_HANDLE_VALUE;
    PHIDP_PREPARSED_DATA data = nullptr;
    HIDP_CAPS caps{};
    explicit Opened(const std::wstring& path)
    {
        handle = openOverlapped(path);
        if (handle == INVALID_HANDLE_VALUE) return;
        if (HidD_GetPreparsedData(handle, &data)) HidP_GetCaps(data, &caps);
    }
    ~Opened()
    {
        if (data) HidD_FreePreparsedData(data);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
};

TEST(HidParser, CommandAndConsumerInterfacesOfAMouse)
{
    sim::ScopedBus bus;
    sim::ProductConfig config;
    config.model = 4;
    config.cableVersion = 0x0108;
    bus->addProduct("m", config);

    Opened command(pathOf(*bus, "m", 0));
    ASSERT_NE(command.data, nullptr);
    EXPECT_EQ(command.caps.UsagePage, 0xFF1C);
    EXPECT_EQ(command.caps.Usage, 0x92);
    // Report lengths include the report ID byte: 1 + 63 data bytes make 64, which matches the
    // ReportCount of 63 below.
    EXPECT_EQ(command.caps.InputReportByteLength, 64);
    EXPECT_EQ(command.caps.OutputReportByteLength, 64);
    EXPECT_EQ(command.caps.FeatureReportByteLength, 0);
    EXPECT_EQ(command.caps.NumberInputValueCaps, 1);
    EXPECT_EQ(command.caps.NumberInputButtonCaps, 0);
    HIDD_ATTRIBUTES attributes{};
    ASSERT_TRUE(HidD_GetAttributes(command.handle, &attributes));
    EXPECT_EQ(attributes.VendorID, 0x38EE);
    EXPECT_EQ(attributes.ProductID, 0x000B);
    EXPECT_EQ(attributes.VersionNumber, 0x0108);
    HIDP_VALUE_CAPS value{};
    // Goes in as the capacity of the array and comes back as the number of entries filled, so it
    // has to be set before each call.
    USHORT count = 1;
    ASSERT_EQ(HidP_GetValueCaps(HidP_Output, &value, &count, command.data), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(value.ReportID, 4);
    EXPECT_EQ(value.ReportCount, 63);
    EXPECT_EQ(value.BitSize, 8);
    count = 4;
    HIDP_BUTTON_CAPS buttons[4];
    EXPECT_EQ(HidP_GetButtonCaps(HidP_Input, buttons, &count, command.data), HIDP_STATUS_USAGE_NOT_FOUND);
    // Went in as 4; with no button fields the call must bring it down to 0.
    EXPECT_EQ(count, 0);

    Opened consumer(pathOf(*bus, "m", 1));
    EXPECT_EQ(consumer.caps.UsagePage, 0x000C);
    EXPECT_EQ(consumer.caps.Usage, 0x0001);
    EXPECT_EQ(consumer.caps.InputReportByteLength, 3);
    // The report ID is followed by a 16-bit value, low byte first, so 0x23 0x11 reads as 0x1123.
    CHAR report[3] = {sim::kConsumerReportId, 0x23, 0x11};
    ULONG raw = 0;
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x10, &raw, consumer.data, report, 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(raw, 0x1123u);
    LONG scaled = 0;
    // The raw value is readable, but this field has no usable logical and physical range for
    // scaling, so the scaled call must report that.
    EXPECT_EQ(HidP_GetScaledUsageValue(HidP_Input, 0xFF1C, 0, 0x10, &scaled, consumer.data, report, 3),
              HIDP_STATUS_BAD_LOG_PHY_VALUES);
    // The right length with another report ID, so the ID alone causes the error.
    CHAR otherId[3] = {0x05, 0, 0};
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x10, &raw, consumer.data, otherId, 3),
              HIDP_STATUS_INCOMPATIBLE_REPORT_ID);
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x11, &raw, consumer.data, report, 3),
              HIDP_STATUS_USAGE_NOT_FOUND);
    // A length of 2 does not match the 3-byte input report, and is refused even though the buffer
    // itself is large enough.
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x10, &raw, consumer.data, report, 2),
              HIDP_STATUS_INVALID_REPORT_LENGTH);
}

TEST(HidParser, ButtonArrayFirstConsumerLayout)
{
    sim::ScopedBus bus;
    sim::ProductConfig config;
    config.consumerButtonFirst = true;
    bus->addProduct("m", config);
    Opened consumer(pathOf(*bus, "m", 1));
    ASSERT_NE(consumer.data, nullptr);
    EXPECT_EQ(consumer.caps.NumberInputButtonCaps, 1);
    EXPECT_EQ(consumer.caps.NumberInputValueCaps, 1);
    EXPECT_EQ(consumer.caps.NumberInputDataIndices, 256);
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0x000C, consumer.data), 1u);
    // Usage page 0 stands for all pages and must give the same limit as the button page.
    EXPECT_EQ(HidP_MaxUsageListLength(HidP_Input, 0, consumer.data), 1u);
    // In this layout byte 1 is the button array slot, holding the pressed usage, and byte 2 is a
    // one-byte value.
    CHAR report[3] = {sim::kConsumerReportId, 0x01, 0x04};
    USAGE usages[2] = {};
    ULONG length = 2;
    ASSERT_EQ(HidP_GetUsages(HidP_Input, 0x000C, 0, usages, &length, consumer.data, report, 3), HIDP_STATUS_SUCCESS);
    ASSERT_EQ(length, 1u);
    EXPECT_EQ(usages[0], 0x0001);
    // An empty slot means that no button is down: the call still succeeds and returns a list of
    // length 0.
    report[1] = 0;
    // The previous call overwrote length with 1, so the capacity is set again.
    length = 2;
    ASSERT_EQ(HidP_GetUsages(HidP_Input, 0x000C, 0, usages, &length, consumer.data, report, 3), HIDP_STATUS_SUCCESS);
    EXPECT_EQ(length, 0u);
    ULONG raw = 0;
    EXPECT_EQ(HidP_GetUsageValue(HidP_Input, 0xFF1C, 0, 0x10, &raw, consumer.data, report, 3), HIDP_STATUS_SUCCESS);
    // Only byte 2 belongs to the value now, so the result is 0x04 with nothing of the button slot
    // mixed in.
    EXPECT_EQ(raw, 0x04u);
}

TEST(HidParser, CfuCollectionResolvesItsFiveReports)
{
    sim::ScopedBus bus;
    auto cfu = bus->addCfuDevice("cfu", sim::CfuConfig{});
    Opened device(pathOf(*bus, "cfu", 0));
    ASSERT_NE(device.data, nullptr);
    EXPECT_EQ(device.caps.UsagePage, 0xFF0B);
    EXPECT_EQ(device.caps.Usage, 0x0104);
    EXPECT_EQ(device.caps.FeatureReportByteLength, 61);
    EXPECT_EQ(device.caps.InputReportByteLength, 17);
    EXPECT_EQ(device.caps.OutputReportByteLength, 61);
    // Input and output both use report ID 0x25, so a report is identified by its type together
    // with its usage.
    struct Case {
        HIDP_REPORT_TYPE type;
        USAGE usage;
        UCHAR reportId;
    } cases[] = {{HidP_Feature, 0x62, 0x20}, {HidP_Input, 0x8A, 0x25}, {HidP_Input, 0x66, 0x22},
                 {HidP_Output, 0x8E, 0x25}, {HidP_Output, 0x61, 0x20}};
    for (const Case& c : cases) {
        HIDP_VALUE_CAPS value{};
        USHORT count = 1;
        // Zero for page and collection leaves both unrestricted, so the usage alone must select
        // exactly one field.
        EXPECT_EQ(HidP_GetSpecificValueCaps(c.type, 0, 0, c.usage, &value, &count, device.data), HIDP_STATUS_SUCCESS);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(value.ReportID, c.reportId) << "usage " << c.usage;
    }
    HIDP_VALUE_CAPS value{};
    USHORT count = 1;
    EXPECT_EQ(HidP_GetSpecificValueCaps(HidP_Feature, 0, 0, 0x99, &value, &count, device.data),
              HIDP_STATUS_USAGE_NOT_FOUND);

    std::vector<uint8_t> feature(61, 0);
    // The caller names the wanted report in the first byte before the call.
    feature[0] = 0x20;
    ASSERT_TRUE(HidD_GetFeature(device.handle, feature.data(), 61));
    EXPECT_EQ(feature[1], 1);           // one component
    // The version is stored low byte first in bytes 5 to 8, so 0x10003001 starts with 0x01 and
    // ends with 0x10.
    EXPECT_EQ(feature[5], 0x01);        // version 0x10003001
    EXPECT_EQ(feature[8], 0x10);
    EXPECT_EQ(feature[9] & 0x03, 2);    // bank
    EXPECT_EQ(feature[10], 0x0F);       // component id
    EXPECT_FALSE(HidD_GetFeature(device.handle, feature.data(), 20));
    // The 20-byte request failed, so only the full-length read is counted.
    EXPECT_EQ(cfu->snapshot().versionReads, 1);
}

TEST(HidParser, LayoutTextRoundTrip)
{
    hidseam::ReportLayout layout = sim::consumerButtonFirstLayout();
    hidseam::ReportLayout back;
    ASSERT_TRUE(hidseam::decodeLayout(hidseam::encodeLayout(layout), back));
    // Comparing the encoded text covers everything the encoding carries; the field checks below
    // then look at the decoded values themselves.
    EXPECT_EQ(hidseam::encodeLayout(back), hidseam::encodeLayout(layout));
    ASSERT_EQ(back.fields.size(), 2u);
    EXPECT_TRUE(back.fields[0].isArray);
    EXPECT_TRUE(back.fields[0].isButton);
    EXPECT_EQ(back.fields[1].logicalMax, 255);
    // A malformed field description must make decoding fail and not yield a partial layout as a
    // success.
    EXPECT_FALSE(hidseam::decodeLayout("C 1 - I,3", back));
}

}  // namespace
