// The mouse's physical buttons by key index: a device key slot whose three key-code bytes equal row i is
// the slot of key index i.
#pragma once

#include <cstdint>

struct MouseKeyCodes {
    uint8_t type;
    uint8_t code;
    uint8_t parameter;
};

constexpr int kMouseKeyIndexCount = 11;

constexpr MouseKeyCodes kMouseKeyLayoutTable[kMouseKeyIndexCount] = {
    {0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x10, 0}, {0x10, 0x08, 0}, {0x13, 0x01, 0},
    {0x13, 0x02, 0}, {0x13, 0x03, 0}, {0xA0, 0x1B, 0}, {0x16, 0x90, 1}, {0x14, 0x78, 2},
};

// The key-slot map's mark for a key the device has no slot for.
constexpr uint8_t kMouseNoSlot = 170;
