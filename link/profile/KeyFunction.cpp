/*
 * Packs a key function into one number for profiles, reads it back, and compares two functions by
 * the parts that survive packing.
 */
#include "link/profile/KeyFunction.h"

bool KeyFunctionEquals(const KeyFunction& a, const KeyFunction& b)
{
    return a.type == b.type && a.code == b.code && (a.parameter & 0xFF) == (b.parameter & 0xFF);
}

int32_t PackKeyFunction(const KeyFunction& function)
{
    return static_cast<int32_t>(function.type) << 16 | static_cast<int32_t>(function.code) << 8 |
           (function.parameter & 0xFF);
}

// Type 0x10, code 2 and parameter 0x0103 pack to 0x100203, which unpacks with parameter 3.
KeyFunction UnpackKeyFunction(int32_t packed, uint16_t keyIndex)
{
    KeyFunction function{};
    function.keyIndex = keyIndex;
    function.type = static_cast<uint8_t>(packed >> 16);
    function.code = static_cast<uint8_t>(packed >> 8);
    function.parameter = static_cast<uint8_t>(packed);
    return function;
}
