// What every device page takes from a profile's light setting into its light state: mode, brightness, speed,
// multi-colour flag and colour. Direction, KWPB mode and custom group are each page's own business.
#pragma once

#include "devices/DeviceLightState.h"
#include "link/profile/LightInfo.h"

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
