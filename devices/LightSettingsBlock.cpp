/*
 * Translates light bytes between the device's form and the page's light state. Decoding copies the
 * whole block and then replaces mode and speed; encoding touches only the light bytes, so the
 * caller must pass a block already filled from the device.
 */
#include "devices/LightSettingsBlock.h"

#include "devices/DeviceNameLists.h"
#include "link/profile/LightInfo.h"

#include <algorithm>
#include <cstring>

void DecodeLightSettingsBlock(const uint8_t* block, const std::vector<int>& modeValues, DeviceLightState& state)
{
    // The copy comes first: done later, it would put the raw device mode and speed back over the
    // converted ones.
    std::memcpy(state.bytes, block, kLightBlockSize);
    state.bytes[DeviceLightState::kMode] = ModePositionOfCode(modeValues, block[DeviceLightState::kMode]);
    // A speed byte beyond the scale reads as the slowest step rather than wrapping round.
    const uint8_t deviceSpeed = block[DeviceLightState::kSpeed];
    state.bytes[DeviceLightState::kSpeed] = deviceSpeed <= kMaxSpeedStep ? kMaxSpeedStep - deviceSpeed : 0;
}

void EncodeLightSettingsBlock(const DeviceLightState& state, const std::vector<int>& modeValues, uint8_t* block)
{
    for (const DeviceLightState::Byte light : {DeviceLightState::kBrightness, DeviceLightState::kMultiColor,
                                               DeviceLightState::kRed, DeviceLightState::kGreen, DeviceLightState::kBlue})
        block[light] = state.bytes[light];
    block[DeviceLightState::kMode] =
        ModeCodeOfPosition(modeValues, state.bytes[DeviceLightState::kMode], block[DeviceLightState::kMode]);
    // Bounded before the subtraction, which could otherwise go negative and wrap in a byte: step 3
    // is written as 1, a stray 9 as 0.
    const int speed = std::min<int>(state.bytes[DeviceLightState::kSpeed], kMaxSpeedStep);
    block[DeviceLightState::kSpeed] = static_cast<uint8_t>(kMaxSpeedStep - speed);
}
