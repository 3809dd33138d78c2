// Report layout of one simulated HID interface: a table of report fields, equivalent to the main
// items of a HID report descriptor with their global and local state. The seam derives the
// HidP_* answers (caps, report lengths, usages and values) from it the way hid.dll derives them
// from a parsed descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hidseam {

enum class ReportKind : uint8_t { Input = 0, Output = 1, Feature = 2 };

// One main item (Input, Output or Feature) of the descriptor.
struct ReportField {
    ReportKind kind = ReportKind::Input;
    uint8_t reportId = 0;           // 0 when the interface uses no report ids
    uint16_t usagePage = 0;
    uint16_t usageMin = 0;          // single usage: usageMin == usageMax and isRange false
    uint16_t usageMax = 0;
    bool isRange = false;
    uint16_t bitSize = 8;           // Report Size
    uint16_t reportCount = 1;       // Report Count
    int32_t logicalMin = 0;
    int32_t logicalMax = 255;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    bool isButton = false;          // button (on/off) control rather than a value
    bool isArray = false;           // array (selector) main item rather than variable
    bool isConstant = false;        // padding: takes room, yields no capability
    bool isAbsolute = true;
    bool hasNull = false;
    uint16_t linkCollection = 0;    // index into ReportLayout::collections
    uint32_t units = 0;
    uint32_t unitsExponent = 0;
};

struct LinkCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t parent = 0;
    uint8_t type = 1;               // 1 = application
};

// The top-level collection of one interface. collections[0] is the top-level collection itself
// and is filled from usagePage/usage when left empty.
struct ReportLayout {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    std::vector<ReportField> fields;
    std::vector<LinkCollection> collections;

    // Convenience builders for the usual shapes.
    ReportLayout& value(ReportKind kind, uint8_t reportId, uint16_t usagePage, uint16_t usage, uint16_t bitSize,
                        uint16_t count, int32_t logicalMin, int32_t logicalMax);
    ReportLayout& buttons(ReportKind kind, uint8_t reportId, uint16_t usagePage, uint16_t usageMin, uint16_t usageMax);
    ReportLayout& padding(ReportKind kind, uint8_t reportId, uint16_t bits);
};

// A vendor-defined byte buffer report: `dataBytes` bytes of an 8-bit value array under one usage.
ReportLayout& addByteReport(ReportLayout& layout, ReportKind kind, uint8_t reportId, uint16_t usagePage,
                            uint16_t usage, uint16_t dataBytes);

// Text form used on the simulator pipe (one line, see docs/simulated-bus.md).
std::string encodeLayout(const ReportLayout& layout);
bool decodeLayout(const std::string& text, ReportLayout& layout);

}  // namespace hidseam
