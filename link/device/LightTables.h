#pragma once

#include <cstdint>

// Constant tables of the software light effects. Every look-up takes an index
// that may come from a profile or a device and bounds it before it reads.
namespace LightTables {

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr int kWheelSize = 256;
// Entries 0..191 are one turn red -> yellow -> green -> cyan -> blue -> magenta -> red.
constexpr int kWheelTurn = 192;
constexpr int kFourColorCount = 4;
constexpr int kBreathLength = 128;
constexpr int kWaveLength = 96;
constexpr int kStepCount = 5;  // brightness and speed steps 0..4

// Colour-wheel entry; every 8-bit index is inside the table.
Rgb WheelColor(uint8_t index);
// Four-colour entry; an index past the table reads entry 0.
Rgb FourColor(int index);
// Breathing factor 0..255; the phase is taken modulo the curve length.
uint8_t BreathFactor(int phase);
// Wave factor 22..255; the position is taken modulo the curve length.
uint8_t WaveFactor(int position);
// Brightness 0..255 of a brightness step; steps outside 0..4 are clamped.
uint8_t Brightness(int step);
// Calls between two effect steps, or blink half-periods in 200 ms units; clamped steps.
uint8_t SpeedSteps(int step);
// Calls between two colour-wheel steps of a custom sequence; clamped steps.
uint8_t WheelSpeedSteps(int step);

}  // namespace LightTables
