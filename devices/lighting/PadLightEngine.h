// The software light effects that the mouse pad and the headset share: the rainbow wave, the
// flowing lights and the flowing pairs, which move markers around the key ring. The two devices
// differ only in the spacing and pace of the wave.
#pragma once

#include "devices/lighting/PageLightEngine.h"
#include "link/device/LightTables.h"

#include <cstdint>

class PadLightEngine : private PageLightEngine {
public:
    enum class Family { MousePad, Headset };

    PadLightEngine(CTolvarenUSBDevice& page, const DeviceLightState& lightState, Family family);

    // One light-thread pass: the mode's effect when ticks reaches its threshold, the custom
    // sequence in the modes without an effect, then the per-key layer.
    void RunPass(uint32_t& ticks);
    bool RunEffect(int mode);

    void EffectRainbowWave();    // 0
    void EffectFlowingLights();  // 6
    void EffectFlowingPairs();   // 7
    // Every LED whose ring entry is set goes to full level.
    void MarkPressedKeys();

    uint8_t flowCounter = 0;

private:
    // Steps the phase and, every second step, moves the ring markers.
    void AdvanceFlow(int ringLength, bool towardsEnd);
    // The colour of a flowing LED; keep is the LED whose colour stays while the flow enters.
    LightTables::Rgb FlowColour(int keep);

    Family m_family;
};
