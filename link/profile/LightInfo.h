#pragma once

#include <cstdint>

// One light setting of a device, exchanged by the lighting panel, the device
// pages and the "LightInfo" section of a profile. The byte order is fixed:
// callers address fields by their byte number.
struct LightInfo {
    uint8_t mode;          // 0: position in the model's light-mode list ("SelectItem")
    uint8_t brightness;    // 1: brightness step 0-4 ("Light")
    uint8_t speed;         // 2: speed step 0-4 ("Speed")
    uint8_t direction;     // 3: effect direction ("Fx")
    uint8_t multiColor;    // 4: multi-colour flag ("MultiColor")
    uint8_t red;           // 5 ("Red")
    uint8_t green;         // 6 ("Green")
    uint8_t blue;          // 7 ("Blue")
    uint8_t unstored[3];   // 8-10: never kept in a profile; zero when read from one
    uint8_t kwpbMode;      // 11 ("KWPBLedMode")
    uint8_t customGroup;   // 12: custom light group ("CustomGroup")
    uint8_t previousMode;  // 13 ("OldLedmode")
};
static_assert(sizeof(LightInfo) == 14, "LightInfo is 14 bytes");

// Highest brightness and speed steps; they index the brightness and speed tables.
constexpr int kMaxBrightnessStep = 4;
constexpr int kMaxSpeedStep = 4;

// Custom light groups a keyboard holds (its colour memory has sixteen). Group
// indexes from profiles and devices are accepted only below it, which also keeps
// them from growing "LightColorInfo" without end.
constexpr int kCustomLightGroupCount = 16;

// Highest KWPB LED mode: the light panel offers four.
constexpr int kMaxKwpbMode = 3;
