// The user's four music-light styles: a name and a colour of three levels 0-9 each, and which one is in use.
#pragma once

#include <cstdint>
#include <string>

struct AudioStyleInfo {
    static constexpr int kStyleCount = 4;
    struct Colour {
        uint8_t red = 0;  // levels 0-9, as the music-light window's sliders
        uint8_t green = 0;
        uint8_t blue = 0;
    };
    uint8_t selected = 0;  // 0-3
    std::wstring names[kStyleCount];
    Colour colours[kStyleCount];
};
