#pragma once

#include <cstdint>

// Device kinds, as stored in DeviceInterfaceInfo and the model tables.
enum DeviceKind : uint16_t {
    kKindKeyboard = 1,
    kKindMouse = 2,
    kKindMousePad = 3,
    kKindMouseReceiver = 6,
    kKindHeadset = 7,
    kKindKeyboardReceiver = 9,
};

// Interface subtypes.
constexpr uint16_t kSubKindVendor = 0;      // carries the command protocol (0xFF1C / 0x92)
constexpr uint16_t kSubKindConsumer = 255;  // carries the device's notifications (0x000C / 0x0001)

constexpr uint16_t kVendorUsagePage = 0xFF1C;
constexpr uint16_t kVendorUsage = 0x0092;
constexpr uint16_t kConsumerUsagePage = 0x000C;
constexpr uint16_t kConsumerUsage = 0x0001;

constexpr int16_t kNoDeviceId = -1;
constexpr uint16_t kNoIdSlot = 255;

// Identity of one HID interface: a row of SupportedInterfaceTable, an
// interface slot of the main window, or the wired / receiver identity of a
// device page. A plain, copyable record.
struct DeviceInterfaceInfo {
    static constexpr int kPathCapacity = 260;

    uint16_t vendorId;
    uint16_t productId;
    uint16_t interfaceNumber;  // after "&mi_" in the path
    uint16_t collection;       // after "&col" in the path
    uint16_t deviceKind;
    uint16_t subKind;
    uint16_t claimed;  // 0 in the table; set in the main window's copy
    uint16_t usagePage;
    uint16_t usage;
    uint16_t hasPartner;
    uint16_t partnerRow;  // same subtype, same model, other link
    wchar_t devicePath[kPathCapacity];
    uint16_t modelIndex;
    int16_t deviceId;  // kNoDeviceId unless models share VID and PID
    uint16_t idSlot;   // kNoIdSlot when there is no device id

    // Same interface of the same model: VID, PID, interface number,
    // collection, kind, subtype, usage page, usage and model index.
    bool Matches(const DeviceInterfaceInfo& other) const;

    // Copies path, cut to the capacity, always terminated.
    void SetDevicePath(const wchar_t* path);
};
