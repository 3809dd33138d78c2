// The light state a device page keeps twice (current and previous): 23 bytes addressed by position, as
// the light thread and the effects read them.
#pragma once

#include <cstdint>

struct DeviceLightState {
    enum Byte {
        kProfile = 0,
        kMode = 1,  // position in the page's mode list
        kBrightness = 2,
        kSpeed = 3,
        kDirection = 4,
        kMultiColor = 5,
        kRed = 6,
        kGreen = 7,
        kBlue = 8,
        kKwpbMode = 21,
        kCustomGroup = 22,
        kSize = 23,
    };
    uint8_t bytes[kSize] = {};
};
