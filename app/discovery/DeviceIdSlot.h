// The id slots: model families that share one vendor and product id and are told apart by the id their
// device reports. An interface row names its id slot (255: none).
#pragma once

#include <cstdint>

struct DeviceIdSlot {
    uint16_t vendorId;
    uint16_t productId;
    int16_t deviceId;  // the id of the device holding this slot, -1 when none is recorded
    uint16_t inUse;    // 1 while an interface of that device is claimed
};

constexpr int kDeviceIdSlotCount = 24;
extern const DeviceIdSlot DeviceIdSlotTable[kDeviceIdSlotCount];
