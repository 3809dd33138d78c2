#pragma once

#include <cstdint>

// One DPI stage of a mouse, 9 bytes as the settings block carries it. X and
// Y are slider steps of the mouse page; the DPI they stand for depends on the
// sensor.
#pragma pack(push, 1)
struct DpiStage {
    uint8_t enabled;     // "StageActive" of the stage
    uint8_t separateXY;  // "StageXY": X and Y have their own values
    uint16_t x;          // "StageDPIX"
    uint16_t y;          // "StageDPIY"
    uint8_t red;         // "StageColorR", "StageColorG", "StageColorB"
    uint8_t green;
    uint8_t blue;
};
#pragma pack(pop)
static_assert(sizeof(DpiStage) == 9, "DpiStage is 9 bytes");

// The most stages any mouse settings block carries.
constexpr int kMaxDpiStages = 8;
