/*
 * Gives each key index of the keyboard page the three values that identify its key in the key
 * codes read from the device. BuildKeyLedMap compares a row with the device's slots one by one;
 * the first slot with the same three bytes becomes the key's slot and supplies its LED, and a row
 * that matches none leaves the key without a slot. The small builders below put each sort of code
 * in the right place of a row. IsKeyboardKeyIndex separates the indexes of keys from rows that
 * only fill the table.
 */
#include "devices/KeyboardKeyLayoutTable.h"

namespace {

// Ordinary keys and modifiers share this type; which of the other two values is set tells them
// apart.
constexpr uint32_t kKeyType = 0x20;
// The HID keyboard usage goes third and the second value stays 0: A, usage 0x04, becomes 0x20, 0,
// 0x04.
constexpr KeyboardKeyCodes Key(uint32_t usage) { return {kKeyType, 0, usage}; }
// A modifier is one bit of the HID modifier byte and goes second: left Shift becomes 0x20, 0x02,
// 0.
constexpr KeyboardKeyCodes Modifier(uint32_t bit) { return {kKeyType, bit, 0}; }
// The usage is split low byte first: 0x0192 becomes 0x30, 0x92, 0x01. It must fit 16 bits, or the
// third value could not equal a device byte.
constexpr KeyboardKeyCodes Media(uint32_t usage) { return {0x30, usage & 0xFF, usage >> 8}; }
// Type 0xD0 is not one of the macro function types 0x70 and 0x71, so an upload writes these codes
// as they are instead of turning the number into an upload position.
constexpr KeyboardKeyCodes Macro(uint32_t number) { return {0xD0, 0xA2, number}; }
constexpr KeyboardKeyCodes kEmpty = {kKeyType, 0, 0};

}  // namespace

// A row's place is its key index, which also indexes the page's key table and slot map, so a row
// added or removed in the middle would shift the keys after it. For example, if the device's slot
// 10 (bytes 30 to 32) holds 0x20, 0, 0x04, row 64 matches and key 64 gets slot 10. Two rows with
// equal values would both take the same first slot. The filler rows at the end are written out
// because rows left to default initialisation would have type 0 instead of 0x20.
const KeyboardKeyCodes kKeyboardKeyLayoutTable[kKeyboardKeyIndexCount] = {
    Key(0x29),                                                                      // 0 Esc
    Key(0x3A), Key(0x3B), Key(0x3C), Key(0x3D), Key(0x3E), Key(0x3F),               // 1-6 F1-F6
    Key(0x40), Key(0x41), Key(0x42), Key(0x43), Key(0x44), Key(0x45),               // 7-12 F7-F12
    Key(0x46), Key(0x47), Key(0x48),                                                // 13 Print Scr, Scroll Lock, Pause
    {0xA0, 0x1B, 0},                                                                // 16 GM
    Media(0x00E2), Media(0x00EA), Media(0x00E9), Media(0x0192),                     // 17-20 mute, vol-, vol+, app2
    Key(0x35),                                                                      // 21 `
    Key(0x1E), Key(0x1F), Key(0x20), Key(0x21), Key(0x22), Key(0x23), Key(0x24),    // 22-28 1-7
    Key(0x25), Key(0x26), Key(0x27),                                                // 29-31 8, 9, 0
    Key(0x2D), Key(0x2E), Key(0x2A),                                                // 32 -, 33 =, 34 BackSpace
    Key(0x49), Key(0x4A), Key(0x4B),                                                // 35 Insert, Home, Page Up
    Key(0x53), Key(0x54), Key(0x55), Key(0x56),                                     // 38 Num Lock, /, *, -
    Key(0x2B),                                                                      // 42 Tab
    Key(0x14), Key(0x1A), Key(0x08), Key(0x15), Key(0x17),                          // 43-47 Q W E R T
    Key(0x1C), Key(0x18), Key(0x0C), Key(0x12), Key(0x13),                          // 48-52 Y U I O P
    Key(0x2F), Key(0x30), Key(0x31),                                                // 53 [, 54 ], 55 backslash
    Key(0x4C), Key(0x4D), Key(0x4E),                                                // 56 Delete, End, Page Down
    Key(0x5F), Key(0x60), Key(0x61),                                                // 59-61 Num 7-9
    Key(0x32),                                                                      // 62 K42
    Key(0x39),                                                                      // 63 Caps Lock
    Key(0x04), Key(0x16), Key(0x07), Key(0x09), Key(0x0A),                          // 64-68 A S D F G
    Key(0x0B), Key(0x0D), Key(0x0E), Key(0x0F),                                     // 69-72 H J K L
    Key(0x33), Key(0x34), Key(0x28),                                                // 73 ;, 74 ', 75 Enter
    Key(0x5C), Key(0x5D), Key(0x5E),                                                // 76-78 Num 4-6
    Key(0x8A), Key(0x8B), Key(0x90), Key(0x91), Key(0x88),                          // 79 K132 80 K131 81 K151 82 K150 83 K133
    Modifier(0x02),                                                                 // 84 LShift
    Key(0x1D), Key(0x1B), Key(0x06), Key(0x19), Key(0x05), Key(0x11), Key(0x10),    // 85-91 Z-M
    Key(0x36), Key(0x37), Key(0x38),                                                // 92 <, 93 ., 94 /
    Modifier(0x20),                                                                 // 95 RShift
    Key(0x52),                                                                      // 96 Up
    Key(0x59), Key(0x5A), Key(0x5B),                                                // 97-99 Num 1-3
    Key(0x87), Key(0x89), Key(0x64), Key(0x85),                                     // 100 K56 101 K14 102 K45 103 K107
    kEmpty,                                                                         // 104
    Modifier(0x01), Modifier(0x08), Modifier(0x04),                                 // 105 LCtrl, LWin, LAlt
    Key(0x2C),                                                                      // 108 Space
    Modifier(0x40),                                                                 // 109 RAlt
    {0xA0, 0x01, 0},                                                                // 110 FN
    Key(0x65),                                                                      // 111 App
    Modifier(0x10),                                                                 // 112 RCtrl
    Key(0x50), Key(0x51), Key(0x4F),                                                // 113 Left, Down, Right
    Key(0x62), Key(0x63), Key(0x58), Key(0x57),                                     // 116 Num 0, Decimal, Enter, +
    Macro(1), Macro(2), Macro(3), Macro(4), Macro(5),                               // 120-124 M1-M5
    Modifier(0x80),                                                                 // 125 RWin
    // 126-169: no key.
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
    kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty,
};

// True only for an index that stands for a key. The upper limit is the count of real keys, not the
// table's size, so the filler rows at the end are refused; the empty index lies among the real
// keys and needs its own test.
bool IsKeyboardKeyIndex(int keyIndex)
{
    return keyIndex >= 0 && keyIndex < kKeyboardRealKeyCount && keyIndex != kKeyboardEmptyKeyIndex;
}
