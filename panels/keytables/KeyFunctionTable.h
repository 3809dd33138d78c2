// The functions a key can be given, as data: the option tables of the key-assignment panel, the
// virtual-key rows with their name keys, and the scan codes the key capture matches. No UI here, so
// the device pages and the macro recorder read the same rows the panel offers.
#pragma once

#include "link/profile/KeyFunction.h"

#include <cstdint>

// The type byte of a KeyFunction.
namespace KeyFunctionType {
constexpr uint8_t kNone = 0x00;
constexpr uint8_t kMouseButton = 0x10;
constexpr uint8_t kSwing = 0x11;
constexpr uint8_t kWheel = 0x12;
constexpr uint8_t kDpiStep = 0x13;
constexpr uint8_t kRapidFire = 0x14;
constexpr uint8_t kKeyboardKey = 0x20;
constexpr uint8_t kMediaKey = 0x30;
constexpr uint8_t kSystemKey = 0x40;
constexpr uint8_t kMacroByEndMode = 0x70;
constexpr uint8_t kMacroRepeated = 0x71;
constexpr uint8_t kGunKey = 0x72;
constexpr uint8_t kSpecialKey = 0xA0;  // FN, GM
constexpr uint8_t kOfficePage = 0xB0;
constexpr uint8_t kMKey = 0xD0;        // M1-M5
}  // namespace KeyFunctionType

// One table of choosable functions; textKeys[n] is the language text key that names rows[n].
struct KeyFunctionRows {
    const KeyFunction* rows;
    const wchar_t* const* textKeys;
    int count;
};

// The six tables: the choices of five option pages of the panel, then the virtual-key rows (whose key
// index is a Windows virtual-key code, and whose names are KeyNameTable).
struct KeyFunctionTables {
    KeyFunctionRows office;
    KeyFunctionRows mouseButton;
    KeyFunctionRows dpi;
    KeyFunctionRows system;
    KeyFunctionRows media;
    KeyFunctionRows virtualKey;
};
extern const KeyFunctionTables KeyFunctionTable;

// Virtual-key rows: 0-7 the modifiers, 8-113 the keys, 114-131 media keys, 132-134 system keys,
// 135-139 M1-M5, 140 FN, 141 GM.
constexpr int kVirtualKeyRowCount = 142;
constexpr int kModifierRowCount = 8;
constexpr int kFirstKeyRow = 8;
constexpr int kKeyRowEnd = 114;  // one past the last plain key row

// Name keys of the virtual-key rows, plus one more entry for the colour key.
constexpr int kKeyNameCount = 143;
extern const wchar_t* const KeyNameTable[kKeyNameCount];

// A key as the keyboard reports it: row n pairs with virtual-key row n.
struct ScanCodeRow {
    uint16_t virtualKey;
    uint8_t scanCode;  // PC set-1 make code
    uint8_t extended;  // 1 for keys reported with the extended flag
};
constexpr int kScanCodeRowCount = 113;
extern const ScanCodeRow ScanCodeTable[kScanCodeRowCount];

// The row whose code and parameter low byte equal the given ones; -1 when none.
int FindKeyFunctionRow(const KeyFunctionRows& table, uint8_t code, uint8_t parameterLow);
// The modifier row (0-7) whose modifier bit is exactly code; -1 when none.
int FindModifierRow(uint8_t code);
// The first plain key row (8-113) of a keyboard key without modifier with this HID usage; -1 when none.
int FindKeyRowByUsage(uint8_t usage);
// The first scan-code row of a captured key; -1 when the key is not in the table.
int FindScanCodeRow(uint8_t scanCode, bool extended);
