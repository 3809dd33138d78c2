/*
 * Looks up how long an effect waits between steps: the row picks a five-entry table and the
 * clamped speed picks the entry.
 */
#include "devices/lighting/LightSpeedTables.h"

namespace LightSpeedTables {
namespace {

constexpr int kSpeeds = 5;
constexpr uint8_t kRegular[kSpeeds] = {10, 8, 5, 3, 1};
constexpr uint8_t kSteady[kSpeeds] = {3, 3, 3, 3, 3};    // keyboard rows 16 and 18
constexpr uint8_t kEveryPass[kSpeeds] = {1, 0, 0, 0, 0};  // keyboard row 30
constexpr uint8_t kSmall[kSpeeds] = {8, 6, 4, 2, 1};
constexpr uint8_t kHalfRate[kSpeeds] = {16, 12, 8, 4, 2};  // mouse row 5

// Keeps the index inside the tables: -3 reads entry 0 and 9 reads entry 4.
int ClampSpeed(int speed) { return speed < 0 ? 0 : speed >= kSpeeds ? kSpeeds - 1 : speed; }

}  // namespace

uint8_t KeyboardThreshold(int row, int speed)
{
    const uint8_t* values = kRegular;
    if (row == 16 || row == 18) values = kSteady;
    if (row == 30) values = kEveryPass;
    return values[ClampSpeed(speed)];
}

uint8_t MouseThreshold(int row, int speed)
{
    // At speed 2, row 5 gives 8 and every other row 4.
    return (row == 5 ? kHalfRate : kSmall)[ClampSpeed(speed)];
}

uint8_t PadThreshold(int, int speed)
{
    return kSmall[ClampSpeed(speed)];
}

}  // namespace LightSpeedTables
