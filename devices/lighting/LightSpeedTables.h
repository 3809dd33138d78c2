// Thresholds of the light threads: how many ticks (keyboard, mouse) or passes (mouse pad,
// headset) pass between two steps of an effect, by speed-table row and speed 0..4. A larger
// threshold is a slower effect; 0 runs the effect on every pass.
#pragma once

#include <cstddef>
#include <cstdint>

namespace LightSpeedTables {

// A light mode with an effect of its own and the speed-table row of that effect.
struct ModeRow {
    int mode;
    int row;
};

// The row of mode in a page's table; -1 for a mode without an effect of its own.
template <size_t N>
int RowOf(const ModeRow (&table)[N], int mode)
{
    for (const ModeRow& entry : table) {
        if (entry.mode == mode) return entry.row;
    }
    return -1;
}

// Speeds outside 0..4 are clamped; rows outside a table give the slowest row of that table.
uint8_t KeyboardThreshold(int row, int speed);
uint8_t MouseThreshold(int row, int speed);
uint8_t PadThreshold(int row, int speed);

}  // namespace LightSpeedTables
