// What every device page takes from a profile's light setting into its light state: mode, brightness, speed,
// multi-colour flag and colour. Direction, KWPB mode and custom group are each page's own business.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/DeviceNameLists.h"
#include "link/profile/LightInfo.h"

#include <vector>

inline void TakeProfileLight(DeviceLightState& state, const LightInfo& info)
{
    state.bytes[DeviceLightState::kMode] = info.mode;
    state.bytes[DeviceLightState::kBrightness] = info.brightness;
    state.bytes[DeviceLightState::kSpeed] = info.speed;
    state.bytes[DeviceLightState::kMultiColor] = info.multiColor;
    state.bytes[DeviceLightState::kRed] = info.red;
    state.bytes[DeviceLightState::kGreen] = info.green;
    state.bytes[DeviceLightState::kBlue] = info.blue;
}

// A profile's light setting as the light panel offers it for the page's mode list (brightness, speed and flags
// are bounded by the profile store already).
inline void BoundProfileLight(LightInfo& info, const std::vector<int>& modeValues)
{
    info.mode = ListedModePosition(modeValues, info.mode);
}
