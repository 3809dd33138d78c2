#include "link/ModelTables.h"

// Every table is constant data, so it is ready before any code runs.
namespace {

// Usage page and usage of the vendor (command) and the consumer (notification) interfaces.
constexpr uint16_t VP = kVendorUsagePage;
constexpr uint16_t VU = kVendorUsage;
constexpr uint16_t CP = kConsumerUsagePage;
constexpr uint16_t CU = kConsumerUsage;

}  // namespace

// Columns: VID, PID, interface, collection, kind, subKind, claimed, usage page, usage,
// hasPartner, partnerRow, path, model, deviceId, idSlot.
const DeviceInterfaceInfo SupportedInterfaceTable[kSupportedInterfaceCount] = {
    // Generic pages: VID and PID 0, so no present interface matches them.
    {0x0000, 0x0000, 1, 4, 1, 0, 0, VP, VU, 1, 2, L"", 0, kNoDeviceId, kNoIdSlot},  // 0
    {0x0000, 0x0000, 1, 3, 1, 255, 0, CP, CU, 1, 3, L"", 0, kNoDeviceId, kNoIdSlot},  // 1
    {0x0000, 0x0000, 1, 4, 9, 0, 0, VP, VU, 1, 0, L"", 0, kNoDeviceId, kNoIdSlot},  // 2
    {0x0000, 0x0000, 1, 3, 9, 255, 0, CP, CU, 1, 1, L"", 0, kNoDeviceId, kNoIdSlot},  // 3
    {0x0000, 0x0000, 1, 4, 2, 0, 0, VP, VU, 1, 6, L"", 1, kNoDeviceId, kNoIdSlot},  // 4
    {0x0000, 0x0000, 1, 3, 2, 255, 0, CP, CU, 1, 7, L"", 1, kNoDeviceId, kNoIdSlot},  // 5
    {0x0000, 0x0000, 1, 4, 6, 0, 0, VP, VU, 1, 4, L"", 1, kNoDeviceId, kNoIdSlot},  // 6
    {0x0000, 0x0000, 1, 3, 6, 255, 0, CP, CU, 1, 5, L"", 1, kNoDeviceId, kNoIdSlot},  // 7
    {0x0000, 0x0000, 1, 4, 3, 0, 0, VP, VU, 0, 0, L"", 2, kNoDeviceId, kNoIdSlot},  // 8
    {0x0000, 0x0000, 1, 3, 3, 255, 0, CP, CU, 0, 0, L"", 2, kNoDeviceId, kNoIdSlot},  // 9
    {0x0000, 0x0000, 3, 0, 7, 0, 0, CP, CU, 0, 0, L"", 3, kNoDeviceId, kNoIdSlot},  // 10 headset
    // Model 4: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000B, 1, 2, 2, 0, 0, VP, VU, 1, 13, L"", 4, 0, 8},  // 11
    {0x38EE, 0x000B, 1, 1, 2, 255, 0, CP, CU, 1, 14, L"", 4, 0, 8},  // 12
    {0x38EE, 0x000C, 1, 4, 6, 0, 0, VP, VU, 1, 11, L"", 4, 0, 9},  // 13
    {0x38EE, 0x000C, 1, 3, 6, 255, 0, CP, CU, 1, 12, L"", 4, 0, 9},  // 14
    // Model 5: wired, then receiver; vendor interface, then consumer interface.
    {0x320F, 0x5151, 1, 4, 1, 0, 0, VP, VU, 1, 17, L"", 5, kNoDeviceId, kNoIdSlot},  // 15
    {0x320F, 0x5151, 1, 3, 1, 255, 0, CP, CU, 1, 18, L"", 5, kNoDeviceId, kNoIdSlot},  // 16
    {0x320F, 0x5152, 1, 4, 9, 0, 0, VP, VU, 1, 15, L"", 5, kNoDeviceId, kNoIdSlot},  // 17
    {0x320F, 0x5152, 1, 3, 9, 255, 0, CP, CU, 1, 16, L"", 5, kNoDeviceId, kNoIdSlot},  // 18
    // Model 6: wired, then receiver; vendor interface, then consumer interface.
    {0x320F, 0x22B4, 1, 2, 2, 0, 0, VP, VU, 1, 21, L"", 6, kNoDeviceId, kNoIdSlot},  // 19
    {0x320F, 0x22B4, 1, 1, 2, 255, 0, CP, CU, 1, 22, L"", 6, kNoDeviceId, kNoIdSlot},  // 20
    {0x320F, 0x22B5, 1, 4, 6, 0, 0, VP, VU, 1, 19, L"", 6, kNoDeviceId, kNoIdSlot},  // 21
    {0x320F, 0x22B5, 1, 3, 6, 255, 0, CP, CU, 1, 20, L"", 6, kNoDeviceId, kNoIdSlot},  // 22
    // Model 7: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0010, 1, 4, 2, 0, 0, VP, VU, 1, 25, L"", 7, 1, 0},  // 23
    {0x38EE, 0x0010, 1, 3, 2, 255, 0, CP, CU, 1, 26, L"", 7, 1, 0},  // 24
    {0x38EE, 0x0011, 1, 4, 6, 0, 0, VP, VU, 1, 23, L"", 7, 1, 1},  // 25
    {0x38EE, 0x0011, 1, 3, 6, 255, 0, CP, CU, 1, 24, L"", 7, 1, 1},  // 26
    // Model 8: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0010, 1, 4, 2, 0, 0, VP, VU, 1, 29, L"", 8, 3, 2},  // 27
    {0x38EE, 0x0010, 1, 3, 2, 255, 0, CP, CU, 1, 30, L"", 8, 3, 2},  // 28
    {0x38EE, 0x0011, 1, 4, 6, 0, 0, VP, VU, 1, 27, L"", 8, 3, 3},  // 29
    {0x38EE, 0x0011, 1, 3, 6, 255, 0, CP, CU, 1, 28, L"", 8, 3, 3},  // 30
    // Model 9: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000D, 1, 4, 2, 0, 0, VP, VU, 1, 33, L"", 9, 0, 4},  // 31
    {0x38EE, 0x000D, 1, 3, 2, 255, 0, CP, CU, 1, 34, L"", 9, 0, 4},  // 32
    {0x38EE, 0x000F, 1, 4, 6, 0, 0, VP, VU, 1, 31, L"", 9, 0, 5},  // 33
    {0x38EE, 0x000F, 1, 3, 6, 255, 0, CP, CU, 1, 32, L"", 9, 0, 5},  // 34
    // Model 10: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000D, 1, 4, 2, 0, 0, VP, VU, 1, 37, L"", 10, 4, 6},  // 35
    {0x38EE, 0x000D, 1, 3, 2, 255, 0, CP, CU, 1, 38, L"", 10, 4, 6},  // 36
    {0x38EE, 0x000F, 1, 4, 6, 0, 0, VP, VU, 1, 35, L"", 10, 4, 7},  // 37
    {0x38EE, 0x000F, 1, 3, 6, 255, 0, CP, CU, 1, 36, L"", 10, 4, 7},  // 38
    // Model 11: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0007, 1, 4, 1, 0, 0, VP, VU, 1, 41, L"", 11, kNoDeviceId, kNoIdSlot},  // 39
    {0x38EE, 0x0007, 1, 3, 1, 255, 0, CP, CU, 1, 42, L"", 11, kNoDeviceId, kNoIdSlot},  // 40
    {0x38EE, 0x0008, 1, 4, 9, 0, 0, VP, VU, 1, 39, L"", 11, kNoDeviceId, kNoIdSlot},  // 41
    {0x38EE, 0x0008, 1, 3, 9, 255, 0, CP, CU, 1, 40, L"", 11, kNoDeviceId, kNoIdSlot},  // 42
    // Model 12: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000B, 1, 2, 2, 0, 0, VP, VU, 1, 45, L"", 12, 2, 10},  // 43
    {0x38EE, 0x000B, 1, 1, 2, 255, 0, CP, CU, 1, 46, L"", 12, 2, 10},  // 44
    {0x38EE, 0x000C, 1, 4, 6, 0, 0, VP, VU, 1, 43, L"", 12, 2, 11},  // 45
    {0x38EE, 0x000C, 1, 3, 6, 255, 0, CP, CU, 1, 44, L"", 12, 2, 11},  // 46
    // Model 13: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0023, 1, 4, 2, 0, 0, VP, VU, 1, 49, L"", 13, 5, 12},  // 47
    {0x38EE, 0x0023, 1, 3, 2, 255, 0, CP, CU, 1, 50, L"", 13, 5, 12},  // 48
    {0x38EE, 0x0024, 1, 4, 6, 0, 0, VP, VU, 1, 47, L"", 13, 5, 13},  // 49
    {0x38EE, 0x0024, 1, 3, 6, 255, 0, CP, CU, 1, 48, L"", 13, 5, 13},  // 50
    // Model 14: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0023, 1, 4, 2, 0, 0, VP, VU, 1, 53, L"", 14, 0, 14},  // 51
    {0x38EE, 0x0023, 1, 3, 2, 255, 0, CP, CU, 1, 54, L"", 14, 0, 14},  // 52
    {0x38EE, 0x0024, 1, 4, 6, 0, 0, VP, VU, 1, 51, L"", 14, 0, 15},  // 53
    {0x38EE, 0x0024, 1, 3, 6, 255, 0, CP, CU, 1, 52, L"", 14, 0, 15},  // 54
    // Model 15: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0029, 1, 4, 2, 0, 0, VP, VU, 1, 57, L"", 15, 0, 16},  // 55
    {0x38EE, 0x0029, 1, 3, 2, 255, 0, CP, CU, 1, 58, L"", 15, 0, 16},  // 56
    {0x38EE, 0x0030, 1, 4, 6, 0, 0, VP, VU, 1, 55, L"", 15, 0, 17},  // 57
    {0x38EE, 0x0030, 1, 3, 6, 255, 0, CP, CU, 1, 56, L"", 15, 0, 17},  // 58
    // Model 16: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x0029, 1, 4, 2, 0, 0, VP, VU, 1, 61, L"", 16, 1, 18},  // 59
    {0x38EE, 0x0029, 1, 3, 2, 255, 0, CP, CU, 1, 62, L"", 16, 1, 18},  // 60
    {0x38EE, 0x0030, 1, 4, 6, 0, 0, VP, VU, 1, 59, L"", 16, 1, 19},  // 61
    {0x38EE, 0x0030, 1, 3, 6, 255, 0, CP, CU, 1, 60, L"", 16, 1, 19},  // 62
    // Model 17: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000D, 1, 4, 2, 0, 0, VP, VU, 1, 65, L"", 17, 1, 20},  // 63
    {0x38EE, 0x000D, 1, 3, 2, 255, 0, CP, CU, 1, 66, L"", 17, 1, 20},  // 64
    {0x38EE, 0x000F, 1, 4, 6, 0, 0, VP, VU, 1, 63, L"", 17, 1, 21},  // 65
    {0x38EE, 0x000F, 1, 3, 6, 255, 0, CP, CU, 1, 64, L"", 17, 1, 21},  // 66
    // Model 18: wired, then receiver; vendor interface, then consumer interface.
    {0x38EE, 0x000B, 1, 2, 2, 0, 0, VP, VU, 1, 69, L"", 18, 3, 22},  // 67
    {0x38EE, 0x000B, 1, 1, 2, 255, 0, CP, CU, 1, 70, L"", 18, 3, 22},  // 68
    {0x38EE, 0x000C, 1, 4, 6, 0, 0, VP, VU, 1, 67, L"", 18, 3, 23},  // 69
    {0x38EE, 0x000C, 1, 3, 6, 255, 0, CP, CU, 1, 68, L"", 18, 3, 23},  // 70
};

#define OPTION_XML L"XML\\CustomControlXML\\DeviceOption.xml"
#define TAB_HEADER L"tab_header_device"
#define POWER_SWITCH L"device_power_switch"

// Columns: the three fixed names, model name, name text key, model index twice,
// reserved, light list index, VID, PID, kind, sub-kind.
// The light-list column picks the family's row of "default_light.json": 0 keyboards, 1 mice, 2 mouse pads,
// 3 headsets. Named mice take the mouse row as the generic mouse does, so their pages show mouse modes.
const DeviceOptionEntry DeviceOptionTable[kModelCount] = {
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"mouse", L"mouse", 0, 0, 0, 1, 0x0000, 0x0000, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"keyboard", L"keyboard", 1, 1, -1, 0, 0x0000, 0x0000, 1, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"MousePad", L"MousePad", 2, 2, 1, 2, 0x0000, 0x0000, 3, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"HD", L"HD", 3, 3, -1, 3, 0x0000, 0x0000, 7, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"Vanta 07", L"Vanta_07_text", 4, 4, 0, 1, 0x38EE, 0x000B, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"5820 QX", L"5820_QX_text", 5, 5, 0, 0, 0x320F, 0x5151, 1, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"ZE TRI", L"ZE_TRI_text", 6, 6, 0, 1, 0x320F, 0x22B4, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4416", L"T4416_text", 7, 7, 0, 1, 0x38EE, 0x0010, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4406", L"T4406_text", 8, 8, 0, 1, 0x38EE, 0x0010, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T44161", L"T44161_text", 9, 9, 0, 1, 0x38EE, 0x000D, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4461", L"T4461_text", 10, 10, 0, 1, 0x38EE, 0x000D, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"6194", L"6194_text", 11, 11, 0, 0, 0x38EE, 0x0007, 1, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4406_3311", L"T4406_3311_text", 12, 12, 0, 1, 0x38EE, 0x000B, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4416_3950", L"T4416_text", 13, 13, 0, 1, 0x38EE, 0x0023, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4406_3950", L"T4406_text", 14, 14, 0, 1, 0x38EE, 0x0023, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4416_3955", L"T4416_3955_text", 15, 15, 0, 1, 0x38EE, 0x0029, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4406_3955", L"T4406_3955_text", 16, 16, 0, 1, 0x38EE, 0x0029, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4402", L"T4402_text", 17, 17, 0, 1, 0x38EE, 0x000D, 2, 0},
    {OPTION_XML, TAB_HEADER, POWER_SWITCH, L"T4416_3311", L"T4416_3311_text", 18, 18, 0, 1, 0x38EE, 0x000B, 2, 0},
};

#undef OPTION_XML
#undef TAB_HEADER
#undef POWER_SWITCH

// Columns: LEDs, keys, power panel, preview LED, device-page layout, light file.
const DeviceLayoutEntry DeviceLayoutTable[kModelCount] = {
    {15, 11, 0, -1, L"XML\\DeviceXml\\mousedevice.xml", L"obrec_light"},
    {170, 170, 0, -1, L"XML\\DeviceXml\\keyboarddevice.xml", L"obrec_light"},
    {15, 0, 0, -1, L"XML\\DeviceXml\\mousepaddevice.xml", L"obrec_light"},
    {13, 0, 0, -1, L"XML\\DeviceXml\\hs7719device.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\mousedevice.xml", L"obrec_light"},
    {170, 170, 1, -1, L"XML\\DeviceXml\\keyboarddevice.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\ZETRI.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4416.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4406.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T44161.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T44061.xml", L"obrec_light"},
    {170, 170, 1, -1, L"XML\\DeviceXml\\6194.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4406_3311.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4416_3950.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4406_3950.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4416_3955.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4406_3955.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4402.xml", L"obrec_light"},
    {15, 11, 1, -1, L"XML\\DeviceXml\\T4416_3311.xml", L"obrec_light"},
};

// Columns: first number, second number, version, vendor label, chip, model name,
// text key, extra.
const FirmwareInfoEntry FirmwareInfoTable[kFirmwareInfoCount] = {
    {1, 1, 0, L"text", L"QN27B44C", L"MS", L"MS", L""},
    {1, 1, 0, L"text", L"QN27B43C", L"kb", L"kb", L""},
    {2, 1, 0, L"text", L"QN27B36C_1", L"J48", L"J48", L""},
    {1, 1, 0, L"text", L"QN27B44C", L"MS", L"MS", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"Vanta 07", L"Vanta_07_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"5820 QX", L"5820_QX_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"ZE TRI", L"ZE_TRI_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4416", L"T4416_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4406", L"T4406_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T44161", L"T44161_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4461", L"T4461_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"6194", L"6194_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4406_3311", L"T4406_3311_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4416", L"T4416_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4406", L"T4406_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4416", L"T4416_3955_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4406", L"T4406_3955_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4402", L"T4402_1_text", L""},
    {1, 1, 0, L"OBREC", L"QN27B44C", L"T4416_3311", L"T4416_3311_1_text", L""},
    {0, 1, 0, L"OBREC", L"ALL", L"Ivra", L"QJ", L"W8830"},
};
