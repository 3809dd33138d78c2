#include "link/ModelTables.h"

#include <iterator>

// Every table is constant data, so it is ready before any code runs.
namespace {

// Usage page and usage of the vendor (command) and the consumer (notification) interfaces.
constexpr uint16_t VP = kVendorUsagePage;
constexpr uint16_t VU = kVendorUsage;
constexpr uint16_t CP = kConsumerUsagePage;
constexpr uint16_t CU = kConsumerUsage;

// A model that connects by its cable and by its receiver (same VID). Its four interface rows: the cable's
// vendor and consumer interfaces, then the receiver's, all on interface 1; the consumer collection is the
// one below the vendor collection, which is 4 on every receiver. A row's partner is the same interface on
// the other link.
struct LinkedModel {
    uint16_t model;
    uint16_t vendorId;
    uint16_t wiredPid, receiverPid;
    DeviceKind wiredKind, receiverKind;
    uint16_t wiredVendorCollection;
    int16_t deviceId;
    uint16_t wiredIdSlot, receiverIdSlot;
};

constexpr uint16_t kReceiverVendorCollection = 4;

// Columns: model, VID, cable PID, receiver PID, cable kind, receiver kind, cable vendor collection,
// deviceId, cable idSlot, receiver idSlot.
// Generic pages: VID and PID 0, so no present interface matches them.
constexpr LinkedModel kGenericLinkedModels[] = {
    {0, 0x0000, 0x0000, 0x0000, kKindKeyboard, kKindKeyboardReceiver, 4, kNoDeviceId, kNoIdSlot, kNoIdSlot},
    {1, 0x0000, 0x0000, 0x0000, kKindMouse, kKindMouseReceiver, 4, kNoDeviceId, kNoIdSlot, kNoIdSlot},
};
constexpr LinkedModel kNamedModels[] = {
    {4, 0x38EE, 0x000B, 0x000C, kKindMouse, kKindMouseReceiver, 2, 0, 8, 9},
    {5, 0x320F, 0x5151, 0x5152, kKindKeyboard, kKindKeyboardReceiver, 4, kNoDeviceId, kNoIdSlot, kNoIdSlot},
    {6, 0x320F, 0x22B4, 0x22B5, kKindMouse, kKindMouseReceiver, 2, kNoDeviceId, kNoIdSlot, kNoIdSlot},
    {7, 0x38EE, 0x0010, 0x0011, kKindMouse, kKindMouseReceiver, 4, 1, 0, 1},
    {8, 0x38EE, 0x0010, 0x0011, kKindMouse, kKindMouseReceiver, 4, 3, 2, 3},
    {9, 0x38EE, 0x000D, 0x000F, kKindMouse, kKindMouseReceiver, 4, 0, 4, 5},
    {10, 0x38EE, 0x000D, 0x000F, kKindMouse, kKindMouseReceiver, 4, 4, 6, 7},
    {11, 0x38EE, 0x0007, 0x0008, kKindKeyboard, kKindKeyboardReceiver, 4, kNoDeviceId, kNoIdSlot, kNoIdSlot},
    {12, 0x38EE, 0x000B, 0x000C, kKindMouse, kKindMouseReceiver, 2, 2, 10, 11},
    {13, 0x38EE, 0x0023, 0x0024, kKindMouse, kKindMouseReceiver, 4, 5, 12, 13},
    {14, 0x38EE, 0x0023, 0x0024, kKindMouse, kKindMouseReceiver, 4, 0, 14, 15},
    {15, 0x38EE, 0x0029, 0x0030, kKindMouse, kKindMouseReceiver, 4, 0, 16, 17},
    {16, 0x38EE, 0x0029, 0x0030, kKindMouse, kKindMouseReceiver, 4, 1, 18, 19},
    {17, 0x38EE, 0x000D, 0x000F, kKindMouse, kKindMouseReceiver, 4, 1, 20, 21},
    {18, 0x38EE, 0x000B, 0x000C, kKindMouse, kKindMouseReceiver, 2, 3, 22, 23},
};

// Columns: VID, PID, interface, collection, kind, subKind, claimed, usage page, usage,
// hasPartner, partnerRow, path, model, deviceId, idSlot.
// The generic mouse pad and headset pages have no receiver, so their rows have no partner.
constexpr DeviceInterfaceInfo kGenericSingleRows[] = {
    {0x0000, 0x0000, 1, 4, 3, 0, 0, VP, VU, 0, 0, L"", 2, kNoDeviceId, kNoIdSlot},
    {0x0000, 0x0000, 1, 3, 3, 255, 0, CP, CU, 0, 0, L"", 2, kNoDeviceId, kNoIdSlot},
    {0x0000, 0x0000, 3, 0, 7, 0, 0, CP, CU, 0, 0, L"", 3, kNoDeviceId, kNoIdSlot},
};

static_assert(4 * std::size(kGenericLinkedModels) + std::size(kGenericSingleRows) + 4 * std::size(kNamedModels) ==
                  kSupportedInterfaceCount,
              "every interface row is generated");

// One interface of a linked model; consumer picks the notification interface, else the command one.
constexpr DeviceInterfaceInfo LinkedInterface(const LinkedModel& m, bool receiver, bool consumer, uint16_t partnerRow)
{
    const uint16_t vendorCollection = receiver ? kReceiverVendorCollection : m.wiredVendorCollection;
    const uint16_t collection = consumer ? vendorCollection - 1 : vendorCollection;
    return {m.vendorId,
            receiver ? m.receiverPid : m.wiredPid,
            1,
            collection,
            receiver ? m.receiverKind : m.wiredKind,
            consumer ? kSubKindConsumer : kSubKindVendor,
            0,
            consumer ? CP : VP,
            consumer ? CU : VU,
            1,
            partnerRow,
            L"",
            m.model,
            m.deviceId,
            receiver ? m.receiverIdSlot : m.wiredIdSlot};
}

struct InterfaceRows {
    DeviceInterfaceInfo rows[kSupportedInterfaceCount];
    int count;

    constexpr void AddLinkedModel(const LinkedModel& m)
    {
        const uint16_t first = static_cast<uint16_t>(count);
        rows[count++] = LinkedInterface(m, false, false, first + 2);
        rows[count++] = LinkedInterface(m, false, true, first + 3);
        rows[count++] = LinkedInterface(m, true, false, first);
        rows[count++] = LinkedInterface(m, true, true, first + 1);
    }
};

// Rows 0-7 the generic keyboard and mouse, 8-10 the generic mouse pad and headset, then four rows a named
// model from row 11 on.
constexpr InterfaceRows BuildInterfaceRows()
{
    InterfaceRows table{};
    for (const LinkedModel& m : kGenericLinkedModels) table.AddLinkedModel(m);
    for (const DeviceInterfaceInfo& row : kGenericSingleRows) table.rows[table.count++] = row;
    for (const LinkedModel& m : kNamedModels) table.AddLinkedModel(m);
    return table;
}

constexpr InterfaceRows kInterfaceRows = BuildInterfaceRows();

}  // namespace

const DeviceInterfaceInfo (&SupportedInterfaceTable)[kSupportedInterfaceCount] = kInterfaceRows.rows;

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
