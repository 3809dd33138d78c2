/*
 * Builds the report layouts that the simulated HID interfaces present: which reports exist, in
 * which direction and how large they are. Each function fills a fresh ReportLayout, returns it by
 * value and keeps no state. The first four are fixed, while the CFU one takes its ids, sizes and
 * top-level usage from the configuration passed in.
 */
#include "sim/InterfaceLayouts.h"

#include "sim/CfuDevice.h"

namespace sim {

using hidseam::ReportKind;
using hidseam::ReportLayout;

ReportLayout commandLayout()
{
    ReportLayout layout;
    layout.usagePage = 0xFF1C;
    layout.usage = 0x0092;
    // Both directions share one report id, so kind and usage (0x01 in, 0x02 out) tell them apart.
    hidseam::addByteReport(layout, ReportKind::Input, kCommandReportId, 0xFF1C, 0x01, 63);
    hidseam::addByteReport(layout, ReportKind::Output, kCommandReportId, 0xFF1C, 0x02, 63);
    return layout;
}

ReportLayout consumerLayout()
{
    ReportLayout layout;
    layout.usagePage = 0x000C;
    layout.usage = 0x0001;
    layout.value(ReportKind::Input, kConsumerReportId, 0xFF1C, 0x10, 16, 1, 0, 0xFFFF);
    return layout;
}

ReportLayout consumerButtonFirstLayout()
{
    ReportLayout layout;
    layout.usagePage = 0x000C;
    layout.usage = 0x0001;
    hidseam::ReportField keys;
    keys.kind = ReportKind::Input;
    keys.reportId = kConsumerReportId;
    keys.usagePage = 0x000C;
    keys.usageMin = 0x0001;
    keys.usageMax = 0x00FF;
    keys.isRange = true;
    keys.isButton = true;
    // As an array, the field carries the number of the pressed key instead of one bit per key: 1
    // to 255 select usages 0x0001 to 0x00FF, and 0 lies outside the logical range, so no key is
    // down.
    keys.isArray = true;
    keys.bitSize = 8;
    keys.reportCount = 1;
    keys.logicalMin = 1;
    keys.logicalMax = 255;
    layout.fields.push_back(keys);
    // Pushed after the keys; the two 8-bit fields together fill the same 16 bits as the single
    // value in consumerLayout().
    layout.value(ReportKind::Input, kConsumerReportId, 0xFF1C, 0x10, 8, 1, 0, 255);
    return layout;
}

ReportLayout headsetLayout()
{
    ReportLayout layout;
    layout.usagePage = 0x000C;
    layout.usage = 0x0001;
    hidseam::addByteReport(layout, ReportKind::Input, kCommandReportId, 0xFF1C, 0x01, 63);
    hidseam::addByteReport(layout, ReportKind::Output, kCommandReportId, 0xFF1C, 0x02, 63);
    hidseam::addByteReport(layout, ReportKind::Output, kHeadsetLightReportId, 0xFF1C, 0x03, 16);
    return layout;
}

ReportLayout cfuLayout(const CfuConfig& c)
{
    ReportLayout layout;
    layout.usagePage = c.usagePage;
    layout.usage = c.usage;
    // The version report keeps its id and size either way; only its usage changes from 0x62 to
    // 0x63, so a lookup by usage 0x62 finds nothing.
    if (!c.omitVersionUsage)
        hidseam::addByteReport(layout, ReportKind::Feature, c.versionReportId, c.usagePage, 0x62, c.featureDataBytes);
    else
        hidseam::addByteReport(layout, ReportKind::Feature, c.versionReportId, c.usagePage, 0x63, c.featureDataBytes);
    hidseam::addByteReport(layout, ReportKind::Input, c.offerResponseReportId, c.usagePage, 0x8A, c.inputDataBytes);
    hidseam::addByteReport(layout, ReportKind::Input, c.contentResponseReportId, c.usagePage, 0x66, c.inputDataBytes);
    hidseam::addByteReport(layout, ReportKind::Output, c.offerReportId, c.usagePage, 0x8E, c.outputDataBytes);
    hidseam::addByteReport(layout, ReportKind::Output, c.contentReportId, c.usagePage, 0x61, c.outputDataBytes);
    return layout;
}

}  // namespace sim
