#pragma once

#include <cstdint>

// One step of a custom light sequence, read from a ".light" effect file.
struct LightEffectStep {
    uint8_t mode;        // 0: 0 breathing, 1 static, 2 blink, 4 wave, 5 colour wheel ("LEDREGMode")
    uint8_t brightness;  // 1: brightness step 0-4 ("LEDBrightness")
    uint8_t speed;       // 2: speed step 0-4 ("LEDSpeed")
    uint8_t direction;   // 3 ("LEDDirection")
    uint8_t multiColor;  // 4 ("LEDMultiColor")
    uint8_t red;         // 5-7 ("red", "green", "blue")
    uint8_t green;
    uint8_t blue;
    uint8_t player[8];   // 8-15: zero when read; the sequence player's own bytes
    int32_t time;        // 16: milliseconds the step lasts ("Time")
    int32_t cycle;       // 20 ("Cyle")
};
static_assert(sizeof(LightEffectStep) == 24, "LightEffectStep is 24 bytes");
