/*
 * Packs edited numbers into the bytes of a key function and reads them back. Nothing here reports
 * out-of-range input, so callers bound it first.
 */
#include "panels/keytables/KeyFunctionFields.h"

uint8_t PackDelaySpeed(int delay, int speed)
{
    return static_cast<uint8_t>((delay & 15) * 16 + (speed & 15));
}

int DelayOf(uint8_t code)
{
    return code / 16;
}

int SpeedOf(uint8_t code)
{
    return code & 15;
}

uint8_t SwingParameter(int count, int direction)
{
    return static_cast<uint8_t>(direction == 0 ? (count & 0x7F) : (count | 0x80));
}

CountRange WheelCountRange(int direction)
{
    return direction == 0 ? CountRange{0, kMaxSwingCount} : CountRange{1, kMaxWheelCount};
}

// In the second direction count 1 becomes 127, stored as 0xFF, and count 128 becomes 0, stored as
// 0x80. Count 0 would also give 0x80 and read back as 128, which is why that range starts at 1.
uint8_t WheelParameter(int count, int direction)
{
    return static_cast<uint8_t>(direction == 0 ? (count & 0x7F) : ((128 - count) | 0x80));
}

int DirectionOf(uint8_t parameter)
{
    return (parameter & 0x80) != 0 ? 1 : 0;
}

int SwingCountOf(uint8_t parameter)
{
    return (parameter & 0x80) != 0 ? (parameter & 0x7F) : parameter;
}

int WheelCountOf(uint8_t parameter)
{
    return (parameter & 0x80) != 0 ? 128 - (parameter & 0x7F) : parameter;
}

uint8_t ModifierBitOf(int combinationCheck)
{
    return combinationCheck >= 1 && combinationCheck <= 8 ? static_cast<uint8_t>(1u << (combinationCheck - 1)) : 0;
}

void SetParameterLow(KeyFunction& function, int low)
{
    function.parameter = static_cast<uint16_t>((function.parameter & 0xFF00) | (low & 0xFF));
}
