#pragma once

#include "link/profile/AudioLightInfo.h"
#include "link/profile/LightInfo.h"

#include <cstdint>
#include <map>
#include <vector>

// The page state a software light engine steps, shared with the base effects:
// views into the page's members, valid as long as the page lives. The LED
// vector is sized when the page is created and never resized afterwards, so
// the engines may keep the view.
struct LightWorkspace {
    static constexpr int kLevelCount = 170;
    static constexpr int kRingSize = 23;

    std::vector<uint32_t>& leds;
    const LightInfo& lightInfo;
    const AudioLightInfo& audioLightInfo;
    uint8_t& effectPhase;
    uint8_t& colourIndex;
    uint8_t& stepCounter;
    uint8_t (&levels)[kLevelCount];
    uint8_t (&hueOffsets)[kLevelCount];
    uint8_t (&keyRing)[kRingSize];
    // Key index to device key slot, and to device LED number (255 = none).
    const std::map<int, uint8_t>& keySlotMap;
    const std::map<int, uint8_t>& keyLedMap;
};
