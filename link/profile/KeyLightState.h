#pragma once

#include <cstdint>

// One LED of the per-key light layer, read from the profile's "LightList".
struct KeyLightState {
    uint8_t type;        // 0: 0 breathing, 1 static, 2 blink, 3 colour cycle, 4 off ("LEDREGMode")
    uint8_t brightness;  // 1: brightness step 0-4 ("LEDBrightness")
    uint8_t speed;       // 2: speed step 0-4 ("LEDSpeed")
    uint8_t direction;   // 3 ("LEDDirection")
    uint8_t multiColor;  // 4 ("LEDMultiColor")
    uint8_t red;         // 5-7 ("red", "green", "blue")
    uint8_t green;
    uint8_t blue;
    uint8_t unused[2];   // 8-9
    uint8_t enabled;     // 10: 1 for an LED the list describes, 0 for a null element
    uint8_t spare[3];    // 11-13
};
static_assert(sizeof(KeyLightState) == 14, "KeyLightState is 14 bytes");

// LED indexes of the per-key layer stay below this.
constexpr int kMaxLedCount = 170;
