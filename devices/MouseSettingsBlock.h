// The 128-byte settings block of one on-board mouse profile, in its two layouts. The layout is chosen by
// the model's USB identity; both share bytes 0-13 and the DPI stages from byte 14.
#pragma once

#include "link/profile/DpiStage.h"
#include "link/profile/MouseSystemSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kMouseSettingsBlockSize = 128;
constexpr size_t kBasicBlockKeptSize = 97;
constexpr size_t kExtendedBlockKeptSize = 106;
// Stages that fit before the basic layout's sleep byte.
constexpr int kBasicLayoutStageCount = 7;

// True when the wired or receiver PID names a mouse with the extended layout.
bool UsesExtendedMouseLayout(uint16_t wiredProductId, uint16_t receiverProductId);

// What the mouse page's controls offer for its model: the block's fields are bounded to it whether they come
// from the device, the profile or an imported file.
struct MouseBlockLimits {
    int rateChoices = 7;             // report rates
    int stabilizationChoices = 7;    // stabilisation levels
    int stageValueMaximum = 0xFFFF;  // highest DPI slider value of the sensor
};

// The settings a block carries, in the page's terms except the light-mode code and the speed, which are
// the device's (the page converts them).
struct MouseBlockFields {
    uint8_t lightModeCode = 0;
    uint8_t brightness = 0;
    uint8_t deviceSpeed = 0;  // 4 - the profile's speed step
    uint8_t direction = 0;    // written only
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t activeStage = 0;
    std::vector<DpiStage> stages;
    MouseSystemSettings settings{};
    MouseBlockLimits limits;  // not in the block: what the fields are bounded to
};

// Reads a block. DoubleClickTime and MouseSpeed live only in the profile and come from `current`; the
// stages fill at most current.stages.size() entries, the rest of `current.stages` stays. Every field is
// bounded to current.limits: an unknown choice reads as 0, a flag as 0 or 1, a stage value as at most the
// sensor's maximum, the sleep time as the sleep list shows it.
MouseBlockFields DecodeMouseSettingsBlock(const uint8_t* block, bool extended, const MouseBlockFields& current);

// A profile's options as the page's controls take them for the model: a choice past the model's last is its
// last (as the stepped sliders and the store take one), a sleep time the list lacks is the time the list shows
// for it, a flag is 0 or 1. DoubleClickTime and MouseSpeed never reach the mouse and stay.
void BoundProfileMouseSettings(MouseSystemSettings& settings, const MouseBlockLimits& limits);

// The light-mode code a block holds.
uint8_t MouseBlockLightModeCode(const uint8_t* block);
// The light direction a block holds (0 or 1); the page keeps the profile's own where it has one.
uint8_t MouseBlockDirection(const uint8_t* block);

// Writes the fields, bounded as on reading, into a block that already holds the kept bytes of the last read.
void EncodeMouseSettingsBlock(uint8_t* block, bool extended, const MouseBlockFields& fields);
