#pragma once

#include <cstdint>

// The option record of the keyboard page: "SystemStages" of a keyboard profile.
struct KeyboardSystemSettings {
    uint16_t repeat;
    uint16_t repeatDelay;
    uint16_t key6Flag;
    uint16_t pollingRate;
    uint16_t wFlag;
    uint16_t winFlag;
};
static_assert(sizeof(KeyboardSystemSettings) == 12, "KeyboardSystemSettings is six 16-bit values");

// Highest polling-rate option of the keyboard page (options 0-3).
constexpr int kMaxKeyboardPollingRate = 3;
