// The keyboard's physical keys by key index: row i holds the type, code and parameter of the key at
// index i, as the virtual-key rows of the key-assignment tables name it. A device key slot whose three
// key-code bytes equal row i is the slot of key index i.
#pragma once

#include <cstdint>

struct KeyboardKeyCodes {
    uint32_t type;
    uint32_t code;
    uint32_t parameter;
};

constexpr int kKeyboardKeyIndexCount = 170;
// Key indices below this one are real keys; the rest of the table is empty rows.
constexpr int kKeyboardRealKeyCount = 126;
// Index 104 lies among the real keys but names none.
constexpr int kKeyboardEmptyKeyIndex = 104;
// The Fn key, enabled only on the light page.
constexpr int kKeyboardFnKeyIndex = 110;

extern const KeyboardKeyCodes kKeyboardKeyLayoutTable[kKeyboardKeyIndexCount];

// True when the key index names a physical key.
bool IsKeyboardKeyIndex(int keyIndex);
