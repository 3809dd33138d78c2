#pragma once

#include "link/device/LightTables.h"

#include <cstdint>

// One LED value of a device page: byte 0 red, 1 green, 2 blue, 3 brightness.
inline uint32_t MakeLedValue(uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16 |
           static_cast<uint32_t>(brightness) << 24;
}

inline uint32_t MakeLedValue(LightTables::Rgb color, uint8_t brightness)
{
    return MakeLedValue(color.red, color.green, color.blue, brightness);
}

inline uint8_t LedRed(uint32_t value) { return static_cast<uint8_t>(value); }
inline uint8_t LedGreen(uint32_t value) { return static_cast<uint8_t>(value >> 8); }
inline uint8_t LedBlue(uint32_t value) { return static_cast<uint8_t>(value >> 16); }
inline uint8_t LedBrightness(uint32_t value) { return static_cast<uint8_t>(value >> 24); }

// Product of two 8-bit factors, scaled back to 8 bits.
inline uint8_t ScaleFactor(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b) >> 8); }
