// Report layouts of the simulated interfaces, defined once.
#pragma once

#include "hidseam/ReportLayout.h"

namespace sim {

struct CfuConfig;

constexpr uint8_t kCommandReportId = 0x04;   // 64-byte frames, input and output
constexpr uint8_t kConsumerReportId = 0x03;  // notification reports
constexpr uint8_t kHeadsetLightReportId = 0xFF;

// Vendor command interface (usage page 0xFF1C, usage 0x92): input and output report 4, 63 data bytes.
hidseam::ReportLayout commandLayout();
// Consumer notification interface (0x000C/0x0001): input report 3 holding one 16-bit value.
hidseam::ReportLayout consumerLayout();
// The same report whose first item is a button array (byte 1) followed by an 8-bit value (byte 2).
hidseam::ReportLayout consumerButtonFirstLayout();
// Headset interface (0x000C/0x0001): command frames (report 4) and 16-byte light reports (report 0xFF).
hidseam::ReportLayout headsetLayout();
// CFU collection per the configuration (version feature, offer/content output, two responses).
hidseam::ReportLayout cfuLayout(const CfuConfig& config);

}  // namespace sim
