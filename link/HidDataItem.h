#pragma once

#include <cstdint>
#include <vector>

// One decoded data item of a HID report: a button capability (the usages it
// currently reports) or one usage of a value capability (its raw and scaled
// value). HidDevice keeps one array of these per report type.
struct HidDataItem {
    bool isButton = false;
    uint16_t usagePage = 0;
    uint32_t status = 0;  // NTSTATUS of the last parser call for this item
    uint32_t reportId = 0;
    bool isSet = false;   // decoded at least once

    // Button item.
    uint32_t usageMin = 0;
    uint32_t usageMax = 0;
    uint32_t maxUsageListLength = 0;
    std::vector<uint16_t> usageList;  // reported usages, then 0 when not full

    // Value item.
    uint16_t usage = 0;
    uint32_t rawValue = 0;
    int32_t scaledValue = 0;
};
