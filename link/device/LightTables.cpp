/*
 * Holds the colour wheel, the breathing and wave curves and the step tables that the light effects
 * read. The wheel is computed at compile time from two edge tables, and the wave reuses part of
 * the breathing rise. Look-ups first wrap or clamp their index, or take a type that cannot leave
 * the table, and then read constants. They change no state, so they need no set-up and no lock.
 */
#include "link/device/LightTables.h"

#include <array>

namespace LightTables {
namespace {

// Six segments of 32 make the 192 entries of kWheelTurn; the edge tables and the wheel turn have
// to change together with it.
constexpr int kSegment = 32;

// Rising and falling edge of one colour-wheel segment.
constexpr uint8_t kRise[kSegment] = {1,   3,   5,   7,   10,  14,  18,  22,  26,  32,  38,
                                     44,  50,  57,  65,  73,  81,  89,  99,  109, 119, 129,
                                     140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
constexpr uint8_t kFall[kSegment] = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124,
                                     114, 104, 94,  85,  77,  69,  61,  53,  47,  41,  35,
                                     29,  24,  20,  16,  12,  8,   6,   4,   2,   0};

// In each segment one channel moves while the other two hold still. Index 40 is segment 1 with k =
// 8, which gives {146, 255, 0}. The rise ends at 255 and the fall begins at 248, so no colour
// repeats at the joins.
constexpr std::array<Rgb, kWheelSize> BuildWheel()
{
    std::array<Rgb, kWheelSize> wheel{};
    for (int k = 0; k < kSegment; ++k) {
        wheel[0 * kSegment + k] = {255, kRise[k], 0};
        wheel[1 * kSegment + k] = {kFall[k], 255, 0};
        wheel[2 * kSegment + k] = {0, 255, kRise[k]};
        wheel[3 * kSegment + k] = {0, kFall[k], 255};
        wheel[4 * kSegment + k] = {kRise[k], 0, 255};
        wheel[5 * kSegment + k] = {255, 0, kFall[k]};
    }
    // The tail repeats the start so that a wheel index may run past one turn.
    for (int i = kWheelTurn; i < kWheelSize; ++i) wheel[i] = wheel[i - kWheelTurn];
    return wheel;
}

constexpr std::array<Rgb, kWheelSize> kWheel = BuildWheel();

constexpr Rgb kFourColors[kFourColorCount] = {{0, 255, 180}, {0, 255, 0}, {255, 255, 255}, {255, 0, 0}};

// Rising half of the breathing curve; the falling half mirrors it.
constexpr uint8_t kBreathRise[kBreathLength / 2] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,  22,  24,  27,  30,  33,  36,
    39,  42,  45,  49,  53,  57,  61,  65,  69,  73,  77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129,
    134, 140, 146, 152, 158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};

// The wave curve rises and falls through the upper part of the breathing rise.
constexpr int kWaveStart = 16;

constexpr uint8_t kBrightness[kStepCount] = {0, 80, 135, 195, 255};
// Higher steps need fewer calls and so run faster. No entry is 0, so an effect waits for at least
// one call.
constexpr uint8_t kSpeedSteps[kStepCount] = {8, 6, 4, 2, 1};
constexpr uint8_t kWheelSpeedSteps[kStepCount] = {10, 8, 5, 3, 1};

int ClampStep(int step)
{
    return step < 0 ? 0 : step >= kStepCount ? kStepCount - 1 : step;
}

// Position modulo a length, never negative.
int Wrap(int position, int length)
{
    const int wrapped = position % length;
    // In C++ the remainder takes the sign of the dividend: -1 % 128 is -1, which becomes 127 here.
    return wrapped < 0 ? wrapped + length : wrapped;
}

}  // namespace

// Needs no check, since a uint8_t cannot exceed 255 and the table has 256 entries.
Rgb WheelColor(uint8_t index) { return kWheel[index]; }

Rgb FourColor(int index)
{
    return kFourColors[index >= 0 && index < kFourColorCount ? index : 0];
}

uint8_t BreathFactor(int phase)
{
    constexpr int half = kBreathLength / 2;
    const int at = Wrap(phase, kBreathLength);
    // The second half reads the rise backwards: phases 63 and 64 both give 255, and phase 127 is
    // back at 0.
    return at < half ? kBreathRise[at] : kBreathRise[kBreathLength - 1 - at];
}

uint8_t WaveFactor(int position)
{
    constexpr int half = kWaveLength / 2;
    const int at = Wrap(position, kWaveLength);
    // Positions 0 to 47 read rise entries 16 to 63, and 48 to 95 read them back down. kWaveStart
    // plus half of kWaveLength is exactly the 64 entries of the rise, so neither may grow alone.
    return at < half ? kBreathRise[kWaveStart + at] : kBreathRise[kWaveStart + kWaveLength - 1 - at];
}

uint8_t Brightness(int step) { return kBrightness[ClampStep(step)]; }
uint8_t SpeedSteps(int step) { return kSpeedSteps[ClampStep(step)]; }
uint8_t WheelSpeedSteps(int step) { return kWheelSpeedSteps[ClampStep(step)]; }

}  // namespace LightTables
