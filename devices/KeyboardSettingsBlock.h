// The 34-byte settings block of one on-board keyboard profile, stored on the device at profile x 33.
// Byte 0 at address 0 is the device's current profile index.
#pragma once

#include "link/profile/KeyboardSystemSettings.h"
#include "link/profile/LightInfo.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kKeyboardSettingsBlockSize = 34;
constexpr uint32_t kKeyboardSettingsBlockStride = 33;

struct KeyboardSettingsBlock {
    enum Byte {
        kProfile = 0,
        kLightMode = 1,  // the device's mode code
        kBrightness = 2,
        kSpeed = 3,  // counted the other way: 4 - the speed step
        kDirection = 4,
        kMultiColor = 5,
        kRed = 6,
        kGreen = 7,
        kBlue = 8,
        kCleared = 16,     // always 0 in the kept block and on the wire
        kNotifyBits = 17,  // bits 4-7 of the last 0x11nn notification
        kKwpbMode = 18,
        kWFlag = 19,
        kKey6Flag = 20,
        kWinFlag = 21,
        kPollingRate = 22,
        kCustomGroup = 25,
    };
};

// Mode code byte values with a meaning of their own.
constexpr uint8_t kKeepLightModeCode = 0xFE;  // on read: keep the page's mode; on write: software modes

// The lighting a block carries, in the page's terms (mode as a list position, speed as a step).
// Brightness and speed are bounded to 0-4 and the custom group to the group table.
struct KeyboardBlockLight {
    LightInfo light{};
    bool keepMode = false;  // the block's mode code was kKeepLightModeCode
};
KeyboardBlockLight DecodeKeyboardBlockLight(const uint8_t* block, const std::vector<int>& modeValues,
                                            const LightInfo& current);
// Option fields of the block; Repeat and RepeatDelay live only in the profile and come from current.
KeyboardSystemSettings DecodeKeyboardBlockSettings(const uint8_t* block, const KeyboardSystemSettings& current);

// Writes the profile's lighting and options into a block that already holds the kept bytes.
void EncodeKeyboardBlock(uint8_t* block, const LightInfo& light, const KeyboardSystemSettings& settings,
                         const std::vector<int>& modeValues);
