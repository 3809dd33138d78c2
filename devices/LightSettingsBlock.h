// The light settings block of a mouse pad or headset: per on-board profile, 34 bytes read at profile x 33 of
// which the first 21 are kept, and 21 bytes written at profile x 64. The 21 bytes are the first 21 of the
// page's light state with two conversions: byte 1 is the device's mode code (a mode-list position in the
// light state) and byte 3 the speed counted the other way (4 - speed). Byte 0 (the device's current profile
// at address 0) and bytes 9-20 are the device's own and go back as they were read.
#pragma once

#include "devices/DeviceLightState.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kLightBlockReadSize = 34;
constexpr size_t kLightBlockSize = 21;
constexpr uint32_t kLightBlockReadStride = 33;
constexpr uint32_t kLightBlockWriteStride = 64;

// Bytes 0-20 of the block into the light state (the other state bytes are left alone).
void DecodeLightSettingsBlock(const uint8_t* block, const std::vector<int>& modeValues, DeviceLightState& state);
// Puts the light state's light bytes (mode, brightness, speed, multi-colour flag, colour) into block, which
// holds the device's 21 bytes; the others stay as they are.
void EncodeLightSettingsBlock(const DeviceLightState& state, const std::vector<int>& modeValues, uint8_t* block);
