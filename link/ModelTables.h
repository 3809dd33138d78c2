#pragma once

#include "link/DeviceInterfaceInfo.h"

#include <cstdint>

// The built-in model tables. Read-only after start-up and read directly by
// row; the model index of a SupportedInterfaceTable row leads into the three
// per-model tables. Models 0-3 are the generic pages (mouse, keyboard, mouse
// pad, headset), 4-18 the named models.
constexpr int kSupportedInterfaceCount = 71;
constexpr int kModelCount = 19;
constexpr int kFirmwareInfoCount = 20;  // one row per model, then the application
constexpr int kFirstNamedModel = 4;
constexpr int kApplicationFirmwareRow = 19;

// A row of DeviceOptionTable: the device tab and the model's identity.
struct DeviceOptionEntry {
    const wchar_t* optionXml;
    const wchar_t* tabHeaderName;
    const wchar_t* powerSwitchName;
    const wchar_t* modelName;
    const wchar_t* nameTextKey;
    int32_t modelIndex;
    int32_t modelIndexCopy;  // unread
    int32_t reserved;        // unread
    int32_t lightListIndex;  // index into "DefaultLightName" of "default_light.json"
    int32_t vendorId;
    int32_t productId;
    int32_t deviceKind;
    int32_t deviceSubKind;
};

// A row of DeviceLayoutTable: the device page's picture and light buffer.
struct DeviceLayoutEntry {
    int32_t ledCount;
    int32_t keyCount;
    int32_t hasPowerPanel;
    int32_t previewLedIndex;  // -1: no preview button
    const wchar_t* deviceXml;
    const wchar_t* lightConfigName;  // base name of the ".config" light file
};

// A row of FirmwareInfoTable: one row of the firmware-information list.
struct FirmwareInfoEntry {
    int32_t firstNumber;
    int32_t secondNumber;  // becomes -1 for a device on its receiver
    int32_t version;       // 0 here; filled in at run time
    const wchar_t* vendorLabel;
    const wchar_t* chipCode;
    const wchar_t* modelName;
    const wchar_t* textKey;
    const wchar_t* extra;  // application row: the software version shown
};

extern const DeviceInterfaceInfo (&SupportedInterfaceTable)[kSupportedInterfaceCount];
extern const DeviceOptionEntry DeviceOptionTable[kModelCount];
extern const DeviceLayoutEntry DeviceLayoutTable[kModelCount];
extern const FirmwareInfoEntry FirmwareInfoTable[kFirmwareInfoCount];
