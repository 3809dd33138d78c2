#pragma once

#include <cstdint>

// The option record of the mouse page: "SystemStages" of a mouse profile,
// with the report rate from "ReportStages"."StageActive".
struct MouseSystemSettings {
    uint16_t doubleClickTime;
    uint16_t mouseSpeed;
    uint16_t sleep;
    uint16_t lod;
    uint16_t stabilization;  // choice 0-6
    uint16_t reportRate;     // polling-rate choice 0-6
    uint16_t linearCalibration;
    uint16_t rippleControl;
    uint16_t mobileSynchronization;
    uint16_t quicklySwitchDpi;
    uint16_t fpsSwitch;
};
static_assert(sizeof(MouseSystemSettings) == 22, "MouseSystemSettings is eleven 16-bit values");

// Stabilisation and report rate are choices of at most seven steps.
constexpr int kMaxMouseChoice = 6;
// Lift-off distance levels 0-10.
constexpr int kMaxMouseLod = 10;
// The longest sleep time the sleep list offers, in minutes.
constexpr int kMaxMouseSleepMinutes = 30;
