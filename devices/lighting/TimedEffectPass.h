// The light-thread pass that the keyboard and mouse engines share: their effects follow the millisecond
// clock, and each has a music mode of its own that steps on its own pace.
#pragma once

#include "devices/DeviceLightState.h"
#include "devices/lighting/LightSpeedTables.h"
#include "link/device/TolvarenUSBDevice.h"

#include <cstddef>
#include <cstdint>

namespace TimedEffectPass {

// The music step runs on every second tick.
constexpr uint32_t kMusicTicks = 2;

// One pass: in the engine's music mode the music step every kMusicTicks ticks; in a mode with a row in
// modeRows its effect once ticks reaches the threshold of that row at the light state's speed; in any
// other mode the page's custom sequence. ticks starts again from 0 after each step.
template <class Engine, size_t N>
void Run(Engine& engine, CTolvarenUSBDevice& page, const DeviceLightState& lightState,
         const LightSpeedTables::ModeRow (&modeRows)[N], uint8_t (*threshold)(int row, int speed), uint32_t& ticks)
{
    const int mode = lightState.bytes[DeviceLightState::kMode];
    const int speed = lightState.bytes[DeviceLightState::kSpeed];
    if (mode == Engine::kMusicLightMode) {
        if (ticks >= kMusicTicks) {
            engine.RenderMusicEffect();
            ticks = 0;
        }
    } else if (const int row = LightSpeedTables::RowOf(modeRows, mode); row >= 0) {
        if (ticks >= threshold(row, speed)) {
            engine.RunEffect(mode);
            ticks = 0;
        }
    } else {
        page.PlayLightSequence();
    }
}

}  // namespace TimedEffectPass
