#pragma once

#include <cstdint>

// The audio options of the headset page: "SystemSetStages" of a headset profile.
struct HeadsetSystemSettings {
    int32_t magicEnable;          // voice changer on
    int32_t magicType;            // voice-changer preset
    int32_t eqType;               // 1-12 built-in equaliser presets, 13 custom
    int32_t customEqSelectIndex;  // selected custom preset ("CustomEqSeletIndex")
    int32_t micInSelect;          // microphone on
    int32_t micInValue;           // microphone level
    int32_t micMonitorSelect;     // monitoring on ("MicMoniterSelect")
    int32_t micMonitorValue;      // monitoring level ("MicMoniterValue")
};
static_assert(sizeof(HeadsetSystemSettings) == 32, "HeadsetSystemSettings is eight 32-bit values");

constexpr int kFirstBuiltInEq = 1;
constexpr int kLastBuiltInEq = 12;
constexpr int kCustomEqType = 13;
constexpr int kEqBandCount = 10;
constexpr int kMaxCustomEqPresets = 20;
// What an equaliser band holds: the range of the voice panel's band sliders.
constexpr int kMinEqBandValue = -20;
constexpr int kMaxEqBandValue = 20;
