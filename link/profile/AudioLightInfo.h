#pragma once

#include <cstdint>

// The music-light setting of a device ("AudioLightInfo" section of a profile).
struct AudioLightInfo {
    uint8_t audioMode;      // 0: music effect 0-6 ("AudioMode")
    uint8_t bkRed;          // 1-3: background colour ("BkColorR", "BkColorG", "BkColorB")
    uint8_t bkGreen;
    uint8_t bkBlue;
    uint8_t fgRed;          // 4-6: foreground colour ("FgColorR", "FgColorG", "FgColorB")
    uint8_t fgGreen;
    uint8_t fgBlue;
    uint8_t sevenColor;     // 7: rainbow flag, 0 or 1 ("7ColorFlags")
    uint8_t colorTypeFlag;  // 8: set when the colour edits act on the foreground ("ColorTypeFlags")
};
static_assert(sizeof(AudioLightInfo) == 9, "AudioLightInfo is 9 bytes");

constexpr int kMaxAudioMode = 6;
