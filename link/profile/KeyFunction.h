#pragma once

#include <cstdint>

// What one key does: 6 bytes, as the key-assignment panel builds it and the
// device pages keep it.
struct KeyFunction {
    uint16_t keyIndex;   // position in the key table (a virtual-key code in the key tables)
    uint8_t type;        // kind of function (0x10 mouse button, 0x20 keyboard key, 0x70 macro, ...)
    uint8_t code;
    uint16_t parameter;  // only the low byte is kept in profiles
};
static_assert(sizeof(KeyFunction) == 6, "KeyFunction is 6 bytes");

// True when type, code and the parameter's low byte are equal; the key index
// and the parameter's high byte are not compared.
bool KeyFunctionEquals(const KeyFunction& a, const KeyFunction& b);

// The profile form of a function: type << 16 | code << 8 | parameter low byte.
int32_t PackKeyFunction(const KeyFunction& function);
KeyFunction UnpackKeyFunction(int32_t packed, uint16_t keyIndex);
