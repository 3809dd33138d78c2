// Records of the update engine's interface. The packed ones cross the engine's boundary as bytes (the device
// configuration, the progress record of the status callback and the records of the exported HID listing).
#pragma once

#include <cstddef>
#include <cstdint>

// 64-bit value of a device file handle; all bits set is the invalid handle.
using CfuHandle = uint64_t;
constexpr CfuHandle kInvalidCfuHandle = ~static_cast<CfuHandle>(0);

// HID report types as the engine stores them (the same numbers as HIDP_REPORT_TYPE).
enum CfuReportType : uint32_t { CfuReportInput = 0, CfuReportOutput = 1, CfuReportFeature = 2 };

#pragma pack(push, 1)

struct CfuReportDescriptor {
    uint8_t reportId;
    uint16_t usage;          // usage of the report's value
    uint16_t length;         // report length in bytes, report id included
    uint32_t reportType;     // CfuReportType
};

// Index of each report in CfuDeviceConfig::reports.
enum CfuReportIndex {
    kVersionReport = 0,          // firmware-version feature report
    kOfferResponseReport = 1,    // offer-response input report
    kContentResponseReport = 2,  // content-response input report
    kOfferReport = 3,            // offer output report
    kContentReport = 4,          // content output report
    kCfuReportCount = 5
};

struct CfuDeviceConfig {
    uint16_t vendorId;
    uint16_t productId;
    uint16_t usagePage;
    uint16_t usage;
    uint8_t resolveReports;      // non-zero: report ids and lengths come from the device's HID capabilities
    uint8_t reportCapsCheck;     // non-zero: the device search also asks for the firmware-version report
    CfuReportDescriptor reports[kCfuReportCount];
};

// Progress handed to the status callback.
struct UpdateProgress {
    uint8_t percent;             // 0 to 100
    uint32_t status;             // 0, or the code that ended the payload with a failure
    uint8_t offerTag;            // tag of the last accepted offer, 0xFF before any
    uint8_t reserved;            // 0xFF until the first accepted offer is reported, then 0
};

// One capability kind of an interface in the exported listing.
struct HidReportIdList {
    uint32_t reportType;         // 0 input, 1 output, 2 feature
    uint16_t capsCount;
    uint8_t reportIds[255];
};

// One HID interface in the exported listing.
struct HidDeviceInfoRecord {
    wchar_t path[260];
    uint16_t usage;
    uint16_t usagePage;
    uint16_t listCount;          // filled entries of idLists, 0 to 6
    uint16_t inputReportByteLength;
    uint16_t outputReportByteLength;
    uint16_t featureReportByteLength;
    HidReportIdList idLists[6];
};

#pragma pack(pop)

static_assert(sizeof(CfuReportDescriptor) == 9, "descriptor layout");
static_assert(sizeof(CfuDeviceConfig) == 55, "device configuration layout");
static_assert(sizeof(UpdateProgress) == 7, "progress layout");
static_assert(sizeof(HidReportIdList) == 261, "report id list layout");
static_assert(sizeof(HidDeviceInfoRecord) == 2098, "device info record layout");

// Device description written by CfuGetDeviceDescription: byte 0 unused, bytes 1-4 the version report's header,
// then 20 bytes per component (at most 7).
constexpr size_t kMaxDescribedComponents = 7;
constexpr size_t kDescriptionHeaderSize = 5;
constexpr size_t kDescriptionEntrySize = 20;
constexpr size_t kCfuDeviceDescriptionSize = kDescriptionHeaderSize + kMaxDescribedComponents * kDescriptionEntrySize;

using UpdateStatusCallback = int (*)(CfuHandle endpoint, const UpdateProgress* progress);
