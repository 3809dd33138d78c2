/*
 * Holds the fixed rows that turn a choice into a stored key function, and the searches that turn
 * stored bytes back into a row. Going forward, a row number indexes an array directly; going back,
 * the functions at the end scan for matching bytes and give the row or -1. The row number is the
 * link between the arrays: a row, its name and, for captured keys, its scan code share one
 * position, so paired arrays must change together. All of it is constant data, so the searches
 * keep no state and need no call order.
 */
#include "panels/keytables/KeyFunctionTable.h"

namespace {

using namespace KeyFunctionType;

// Office shortcuts: right Ctrl with a letter or symbol key.
const KeyFunction kOfficeRows[] = {
    {0, kKeyboardKey, 0x10, 0x12}, {1, kKeyboardKey, 0x10, 0x11}, {2, kKeyboardKey, 0x10, 0x1D},
    {3, kKeyboardKey, 0x10, 0x16}, {4, kKeyboardKey, 0x10, 0x06}, {5, kKeyboardKey, 0x10, 0x1B},
    {6, kKeyboardKey, 0x10, 0x19}, {7, kKeyboardKey, 0x10, 0x09}, {8, kKeyboardKey, 0x10, 0x04},
    {9, kKeyboardKey, 0x10, 0x2D}, {10, kKeyboardKey, 0x10, 0x2E},
};
// Paired with the rows above by position only: row 0 is right Ctrl with usage 0x12, the O key, and
// so takes the name for open. Moving a row without its name would label the wrong shortcut.
const wchar_t* const kOfficeNames[] = {
    L"custem_open", L"custem_new",   L"custem_undo", L"custem_save",       L"custem_copy",    L"custem_cut",
    L"custem_paste", L"custem_find", L"custem_select_all", L"custem_narrow", L"custem_magnify",
};

// The codes are one bit per button and do not follow the row order: row 1 is the middle button
// with 0x04, row 2 the right button with 0x02. The panel therefore goes through this table in both
// directions instead of computing the code from the option number.
const KeyFunction kMouseButtonRows[] = {
    {0, kMouseButton, 0x01, 0}, {1, kMouseButton, 0x04, 0}, {2, kMouseButton, 0x02, 0},
    {3, kMouseButton, 0x10, 0}, {4, kMouseButton, 0x08, 0},
};
const wchar_t* const kMouseButtonNames[] = {
    L"mouse_key_left", L"mouse_key_middle", L"mouse_key_right", L"mouse_key_forward", L"mouse_key_back",
};

// Codes start at 1 while rows start at 0, so choosing option 2 builds code 3, and a stored code 3
// is found again at row 2.
const KeyFunction kDpiRows[] = {{0, kDpiStep, 1, 0}, {1, kDpiStep, 2, 0}, {2, kDpiStep, 3, 0}};
const wchar_t* const kDpiNames[] = {L"mouse_key_DPI_add", L"mouse_key_DPI_sub", L"mouse_key_DPI_loop"};

// Codes 1, 2 and 4 are not consecutive, so the row has to be searched for: a stored code 4 is row
// 2.
const KeyFunction kSystemRows[] = {{0, kSystemKey, 1, 0}, {1, kSystemKey, 2, 0}, {2, kSystemKey, 4, 0}};
const wchar_t* const kSystemNames[] = {L"system_power", L"system_sleep", L"system_wake_up"};

// Consumer usages: code = low byte, parameter = high byte.
constexpr KeyFunction Media(uint16_t row, uint16_t usage)
{
    // Usage 0x0223 becomes code 0x23 and parameter 0x02. The upper half lands in the parameter's
    // low byte, which is the byte FindKeyFunctionRow compares and WithRow copies.
    return {row, kMediaKey, static_cast<uint8_t>(usage & 0xFF), static_cast<uint16_t>(usage >> 8)};
}
// The first argument repeats the row's position and has to be kept in step by hand. The option
// chosen is looked up by array position, and WithRow does not copy this number into the function
// it builds.
const KeyFunction kMediaRows[] = {
    Media(0, 0x0183),  Media(1, 0x00CD),  Media(2, 0x00B7),  Media(3, 0x00B6),  Media(4, 0x00B5),
    Media(5, 0x00EA),  Media(6, 0x00E9),  Media(7, 0x00E2),  Media(8, 0x0223),  Media(9, 0x0227),
    Media(10, 0x0226), Media(11, 0x0224), Media(12, 0x0225), Media(13, 0x022A), Media(14, 0x0221),
    Media(15, 0x0194), Media(16, 0x0192), Media(17, 0x018A),
};
const wchar_t* const kMediaNames[] = {
    L"media_text",  L"media_play",  L"media_stop",  L"media_prev",   L"media_next",   L"media_vol_sub",
    L"media_vol_add", L"media_mute", L"web_text",   L"web_refresh",  L"wed_stop",     L"wed_back",
    L"wed_forward", L"wed_favorite", L"web_search", L"media_mypc",   L"media_calc",   L"media_mail",
};

// A plain key keeps code 0, meaning no modifier, and puts its usage in the parameter. The 8-bit
// usage leaves the parameter's high byte 0, which the full comparison in FindKeyRowByUsage relies
// on.
constexpr KeyFunction Key(uint16_t virtualKey, uint8_t usage)
{
    return {virtualKey, kKeyboardKey, 0, usage};
}
// Packs the usage as Media does, but the first field is a virtual-key code instead of a row
// number. The same 18 usages appear in both tables in different orders, so their row numbers
// cannot be exchanged.
constexpr KeyFunction MediaKey(uint16_t virtualKey, uint16_t usage)
{
    return {virtualKey, kMediaKey, static_cast<uint8_t>(usage & 0xFF), static_cast<uint16_t>(usage >> 8)};
}

// Positions matter here, because the searches are limited to fixed row ranges and the name and
// scan-code tables are paired by row. The modifiers must stay in bit order: the panel adds 1 to
// the row to get the check box, and ModifierBitOf turns box n back into bit n - 1, so code 0x10 is
// row 4, box 5, and 0x10 again. The first field is no unique key: 0xFF stands in four rows and
// 0xBF in two.
const KeyFunction kVirtualKeyRows[] = {
    // 0-7: modifiers alone, by their bit of the HID modifier byte.
    {0xA2, kKeyboardKey, 0x01, 0}, {0xA0, kKeyboardKey, 0x02, 0}, {0xA4, kKeyboardKey, 0x04, 0},
    {0x5B, kKeyboardKey, 0x08, 0}, {0xA3, kKeyboardKey, 0x10, 0}, {0xA1, kKeyboardKey, 0x20, 0},
    {0xA5, kKeyboardKey, 0x40, 0}, {0x5C, kKeyboardKey, 0x80, 0},
    // 8-33: A-Z.
    Key(0x41, 0x04), Key(0x42, 0x05), Key(0x43, 0x06), Key(0x44, 0x07), Key(0x45, 0x08), Key(0x46, 0x09),
    Key(0x47, 0x0A), Key(0x48, 0x0B), Key(0x49, 0x0C), Key(0x4A, 0x0D), Key(0x4B, 0x0E), Key(0x4C, 0x0F),
    Key(0x4D, 0x10), Key(0x4E, 0x11), Key(0x4F, 0x12), Key(0x50, 0x13), Key(0x51, 0x14), Key(0x52, 0x15),
    Key(0x53, 0x16), Key(0x54, 0x17), Key(0x55, 0x18), Key(0x56, 0x19), Key(0x57, 0x1A), Key(0x58, 0x1B),
    Key(0x59, 0x1C), Key(0x5A, 0x1D),
    // 34-43: 1-9, 0.
    Key(0x31, 0x1E), Key(0x32, 0x1F), Key(0x33, 0x20), Key(0x34, 0x21), Key(0x35, 0x22), Key(0x36, 0x23),
    Key(0x37, 0x24), Key(0x38, 0x25), Key(0x39, 0x26), Key(0x30, 0x27),
    // 44-48: Enter, Esc, Backspace, Tab, Space.
    Key(0x0D, 0x28), Key(0x1B, 0x29), Key(0x08, 0x2A), Key(0x09, 0x2B), Key(0x20, 0x2C),
    // 49-53: - = [ ] backslash.
    Key(0xBD, 0x2D), Key(0xBB, 0x2E), Key(0xDB, 0x2F), Key(0xDD, 0x30), Key(0xDC, 0x31),
    // 54-59: ; ' ` , . /
    Key(0xBA, 0x33), Key(0xDE, 0x34), Key(0xC0, 0x35), Key(0xBC, 0x36), Key(0xBE, 0x37), Key(0xBF, 0x38),
    // 60: Caps Lock; 61-72: F1-F12.
    Key(0x14, 0x39), Key(0x70, 0x3A), Key(0x71, 0x3B), Key(0x72, 0x3C), Key(0x73, 0x3D), Key(0x74, 0x3E),
    Key(0x75, 0x3F), Key(0x76, 0x40), Key(0x77, 0x41), Key(0x78, 0x42), Key(0x79, 0x43), Key(0x7A, 0x44),
    Key(0x7B, 0x45),
    // 73-85: Print Screen, Scroll Lock, Pause, Insert, Home, Page Up, Delete, End, Page Down, arrows.
    Key(0x2C, 0x46), Key(0x91, 0x47), Key(0x13, 0x48), Key(0x2D, 0x49), Key(0x24, 0x4A), Key(0x21, 0x4B),
    Key(0x2E, 0x4C), Key(0x23, 0x4D), Key(0x22, 0x4E), Key(0x27, 0x4F), Key(0x25, 0x50), Key(0x28, 0x51),
    Key(0x26, 0x52),
    // 86-90: Num Lock, keypad / * - +; 91: keypad Enter (0x101 stands for the extended Enter).
    Key(0x90, 0x53), Key(0x6F, 0x54), Key(0x6A, 0x55), Key(0x6D, 0x56), Key(0x6B, 0x57), Key(0x101, 0x58),
    // 92-102: keypad 1-9, 0, decimal.
    Key(0x61, 0x59), Key(0x62, 0x5A), Key(0x63, 0x5B), Key(0x64, 0x5C), Key(0x65, 0x5D), Key(0x66, 0x5E),
    Key(0x67, 0x5F), Key(0x68, 0x60), Key(0x69, 0x61), Key(0x60, 0x62), Key(0x6E, 0x63),
    // 103: application key; 104-113: international keys.
    Key(0x5D, 0x65), Key(0xE2, 0x64), Key(0xC1, 0x87), Key(0xFF, 0x89), Key(0xC2, 0x85), Key(0xEB, 0x8B),
    Key(0xFF, 0x8A), Key(0xFF, 0x88), Key(0xE9, 0x91), Key(0xFF, 0x90), Key(0xBF, 0x32),
    // 114-131: media keys.
    MediaKey(0xB7, 0x0192), MediaKey(0xAC, 0x0223), MediaKey(0xB3, 0x00CD), MediaKey(0xAA, 0x0221),
    MediaKey(0xB4, 0x018A), MediaKey(0xAF, 0x00E9), MediaKey(0xAD, 0x00E2), MediaKey(0xB2, 0x00B7),
    MediaKey(0xAE, 0x00EA), MediaKey(0xAB, 0x022A), MediaKey(0xA7, 0x0225), MediaKey(0xA6, 0x0224),
    MediaKey(0xB1, 0x00B6), MediaKey(0xB0, 0x00B5), MediaKey(0xB6, 0x0194), MediaKey(0xA8, 0x0227),
    MediaKey(0xA9, 0x0226), MediaKey(0xB5, 0x0183),
    // 132-134: power, sleep, wake up (key indexes outside the Windows range).
    {0x103, kSystemKey, 1, 0}, {0x104, kSystemKey, 2, 0}, {0x105, kSystemKey, 4, 0},
    // 135-139: M1-M5; 140: FN; 141: GM.
    {0, kMKey, 0xA2, 1}, {0, kMKey, 0xA2, 2}, {0, kMKey, 0xA2, 3}, {0, kMKey, 0xA2, 4}, {0, kMKey, 0xA2, 5},
    {0, kSpecialKey, 0x01, 0}, {0, kSpecialKey, 0x1B, 0},
};

// Takes the array by reference so that its length is part of the type; a pointer would not
// compile, where a sizeof division could quietly give a wrong count.
template <typename T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

// The arrays above take their length from their initialisers, so a forgotten row or name stops the
// build here instead of letting a lookup read past the shorter array. Only the counts are checked;
// the order within each pair is not.
static_assert(CountOf(kOfficeRows) == 11 && CountOf(kOfficeNames) == 11, "office table");
static_assert(CountOf(kMouseButtonRows) == 5 && CountOf(kMouseButtonNames) == 5, "mouse-button table");
static_assert(CountOf(kDpiRows) == 3 && CountOf(kDpiNames) == 3, "DPI table");
static_assert(CountOf(kSystemRows) == 3 && CountOf(kSystemNames) == 3, "system table");
static_assert(CountOf(kMediaRows) == 18 && CountOf(kMediaNames) == 18, "media table");
// Ties the row count to the header constant that also serves as the table's count, so adding a row
// means changing both.
static_assert(CountOf(kVirtualKeyRows) == kVirtualKeyRowCount, "virtual-key table");

}  // namespace

// Indexed by virtual-key row: usage 0x04 is found at row 8, which names the A key here. The last
// entry, 142, has no virtual-key row. The size is fixed by the header, so one name too many fails
// to compile, but one too few would leave a null pointer at the end.
const wchar_t* const KeyNameTable[kKeyNameCount] = {
    L"keyboard_key_LCtrl", L"keyboard_key_LShift", L"keyboard_key_LAlt", L"keyboard_key_LWin",
    L"keyboard_key_RCtrl", L"keyboard_key_RShift", L"keyboard_key_RAlt", L"keyboard_key_RWin",
    L"keyboard_key_A", L"keyboard_key_B", L"keyboard_key_C", L"keyboard_key_D", L"keyboard_key_E",
    L"keyboard_key_F", L"keyboard_key_G", L"keyboard_key_H", L"keyboard_key_I", L"keyboard_key_J",
    L"keyboard_key_K", L"keyboard_key_L", L"keyboard_key_M", L"keyboard_key_N", L"keyboard_key_O",
    L"keyboard_key_P", L"keyboard_key_Q", L"keyboard_key_R", L"keyboard_key_S", L"keyboard_key_T",
    L"keyboard_key_U", L"keyboard_key_V", L"keyboard_key_W", L"keyboard_key_X", L"keyboard_key_Y",
    L"keyboard_key_Z",
    L"keyboard_key_1", L"keyboard_key_2", L"keyboard_key_3", L"keyboard_key_4", L"keyboard_key_5",
    L"keyboard_key_6", L"keyboard_key_7", L"keyboard_key_8", L"keyboard_key_9", L"keyboard_key_0",
    L"keyboard_key_Enter", L"keyboard_key_Esc", L"keyboard_key_BackSpace", L"keyboard_key_Tab",
    L"keyboard_key_Space",
    L"keyboard_key_-", L"keyboard_key_=", L"keyboard_key_[", L"keyboard_key_]", L"keyboard_key_xiegang",
    L"keyboard_key_;", L"keyboard_key_'", L"keyboard_key_`", L"keyboard_key_<", L"keyboard_key_.",
    L"keyboard_key_/", L"keyboard_key_Caplk",
    L"keyboard_key_F1", L"keyboard_key_F2", L"keyboard_key_F3", L"keyboard_key_F4", L"keyboard_key_F5",
    L"keyboard_key_F6", L"keyboard_key_F7", L"keyboard_key_F8", L"keyboard_key_F9", L"keyboard_key_F10",
    L"keyboard_key_F11", L"keyboard_key_F12",
    L"keyboard_key_Print Scr", L"keyboard_key_Scroll Lock", L"keyboard_key_Pause", L"keyboard_key_Insert",
    L"keyboard_key_Home", L"keyboard_key_Page Up", L"keyboard_key_Delete", L"keyboard_key_End",
    L"keyboard_key_Page Down", L"keyboard_key_Right", L"keyboard_key_Left", L"keyboard_key_Down",
    L"keyboard_key_Up",
    L"keyboard_key_Num Lock", L"keyboard_key_Num /", L"keyboard_key_Num *", L"keyboard_key_Num -",
    L"keyboard_key_Num +", L"keyboard_key_Num Enter",
    L"keyboard_key_Num 1", L"keyboard_key_Num 2", L"keyboard_key_Num 3", L"keyboard_key_Num 4",
    L"keyboard_key_Num 5", L"keyboard_key_Num 6", L"keyboard_key_Num 7", L"keyboard_key_Num 8",
    L"keyboard_key_Num 9", L"keyboard_key_Num 0", L"keyboard_key_Decimal", L"keyboard_key_App",
    L"keyboard_key_K45", L"keyboard_key_K56", L"keyboard_key_K14", L"keyboard_key_K107",
    L"keyboard_key_K131", L"keyboard_key_K132", L"keyboard_key_K133", L"keyboard_key_K150",
    L"keyboard_key_K151", L"keyboard_key_K42",
    L"keyboard_key_Launch App2", L"keyboard_key_Browaer Home", L"keyboard_key_Media Play Pause",
    L"keyboard_key_Browser Search", L"keyboard_key_Launch Mail", L"keyboard_key_Volume Up",
    L"keyboard_key_Volume Mute", L"keyboard_key_Media Stop", L"keyboard_key_Volume Down",
    L"keyboard_key_Browser Favorites", L"keyboard_key_Browser ForWard", L"keyboard_key_Browser Back",
    L"keyboard_key_Media Prev Track", L"keyboard_key_Media Next Track", L"keyboard_key_Computer",
    L"keyboard_key_Browser Refresh", L"wed_stop", L"keyboard_key_Launch Media Select",
    L"keyboard_key_Power", L"keyboard_key_Sleep", L"keyboard_key_Wakeup",
    L"keyboard_key_M1", L"keyboard_key_M2", L"keyboard_key_M3", L"keyboard_key_M4", L"keyboard_key_M5",
    L"keyboard_key_FN", L"keyboard_key_GM", L"keyboard_key_COLOR",
};

// Covers virtual-key rows 0-112 only; row 113 has no scan code here. The flag is needed because
// scan codes repeat: 0x1C is Enter in row 44 and, with the flag, keypad Enter in row 91. A missing
// row would not fail to compile, but would leave an all-zero row at the end.
const ScanCodeRow ScanCodeTable[kScanCodeRowCount] = {
    // 0-7: modifiers.
    {0xA2, 0x1D, 0}, {0xA0, 0x2A, 0}, {0xA4, 0x38, 0}, {0x5B, 0x5B, 1},
    {0xA3, 0x1D, 1}, {0xA1, 0x36, 1}, {0xA5, 0x38, 1}, {0x5C, 0x5C, 1},
    // 8-33: A-Z.
    {0x41, 0x1E, 0}, {0x42, 0x30, 0}, {0x43, 0x2E, 0}, {0x44, 0x20, 0}, {0x45, 0x12, 0}, {0x46, 0x21, 0},
    {0x47, 0x22, 0}, {0x48, 0x23, 0}, {0x49, 0x17, 0}, {0x4A, 0x24, 0}, {0x4B, 0x25, 0}, {0x4C, 0x26, 0},
    {0x4D, 0x32, 0}, {0x4E, 0x31, 0}, {0x4F, 0x18, 0}, {0x50, 0x19, 0}, {0x51, 0x10, 0}, {0x52, 0x13, 0},
    {0x53, 0x1F, 0}, {0x54, 0x14, 0}, {0x55, 0x16, 0}, {0x56, 0x2F, 0}, {0x57, 0x11, 0}, {0x58, 0x2D, 0},
    {0x59, 0x15, 0}, {0x5A, 0x2C, 0},
    // 34-43: 1-9, 0.
    {0x31, 0x02, 0}, {0x32, 0x03, 0}, {0x33, 0x04, 0}, {0x34, 0x05, 0}, {0x35, 0x06, 0}, {0x36, 0x07, 0},
    {0x37, 0x08, 0}, {0x38, 0x09, 0}, {0x39, 0x0A, 0}, {0x30, 0x0B, 0},
    // 44-48: Enter, Esc, Backspace, Tab, Space.
    {0x0D, 0x1C, 0}, {0x1B, 0x01, 0}, {0x08, 0x0E, 0}, {0x09, 0x0F, 0}, {0x20, 0x39, 0},
    // 49-59: - = [ ] \ ; ' ` , . /
    {0xBD, 0x0C, 0}, {0xBB, 0x0D, 0}, {0xDB, 0x1A, 0}, {0xDD, 0x1B, 0}, {0xDC, 0x2B, 0},
    {0xBA, 0x27, 0}, {0xDE, 0x28, 0}, {0xC0, 0x29, 0}, {0xBC, 0x33, 0}, {0xBE, 0x34, 0}, {0xBF, 0x35, 0},
    // 60: Caps Lock; 61-72: F1-F12.
    {0x14, 0x3A, 0}, {0x70, 0x3B, 0}, {0x71, 0x3C, 0}, {0x72, 0x3D, 0}, {0x73, 0x3E, 0}, {0x74, 0x3F, 0},
    {0x75, 0x40, 0}, {0x76, 0x41, 0}, {0x77, 0x42, 0}, {0x78, 0x43, 0}, {0x79, 0x44, 0}, {0x7A, 0x57, 0},
    {0x7B, 0x58, 0},
    // 73-85: Print Screen, Scroll Lock, Pause, the editing block and the arrows.
    {0x2C, 0x37, 1}, {0x91, 0x46, 0}, {0x13, 0x45, 0}, {0x2D, 0x52, 1}, {0x24, 0x47, 1}, {0x21, 0x49, 1},
    {0x2E, 0x53, 1}, {0x23, 0x4F, 1}, {0x22, 0x51, 1}, {0x27, 0x4D, 1}, {0x25, 0x4B, 1}, {0x28, 0x50, 1},
    {0x26, 0x48, 1},
    // 86-91: Num Lock, keypad / * - +, keypad Enter.
    {0x90, 0x45, 1}, {0x6F, 0x35, 1}, {0x6A, 0x37, 0}, {0x6D, 0x4A, 0}, {0x6B, 0x4E, 0}, {0x101, 0x1C, 1},
    // 92-102: keypad 1-9, 0, decimal.
    {0x61, 0x4F, 0}, {0x62, 0x50, 0}, {0x63, 0x51, 0}, {0x64, 0x4B, 0}, {0x65, 0x4C, 0}, {0x66, 0x4D, 0},
    {0x67, 0x47, 0}, {0x68, 0x48, 0}, {0x69, 0x49, 0}, {0x60, 0x52, 0}, {0x6E, 0x53, 0},
    // 103: application key; 104-112: international keys.
    {0x5D, 0x5D, 1}, {0xE2, 0x56, 0}, {0xC1, 0x73, 0}, {0xFF, 0x7D, 0}, {0xC2, 0x7E, 0}, {0xEB, 0x7B, 0},
    {0xFF, 0x79, 0}, {0xFF, 0x70, 0}, {0xE9, 0x71, 0}, {0xFF, 0x72, 0},
};

// Filled by position, and the groups share one type, so two swapped lines would still compile and
// give a page the wrong choices. The virtual-key group counts 142 rows although its name array has
// 143 entries, which keeps the extra name out of reach of loops over count.
const KeyFunctionTables KeyFunctionTable = {
    {kOfficeRows, kOfficeNames, CountOf(kOfficeRows)},
    {kMouseButtonRows, kMouseButtonNames, CountOf(kMouseButtonRows)},
    {kDpiRows, kDpiNames, CountOf(kDpiRows)},
    {kSystemRows, kSystemNames, CountOf(kSystemRows)},
    {kMediaRows, kMediaNames, CountOf(kMediaRows)},
    {kVirtualKeyRows, KeyNameTable, kVirtualKeyRowCount},
};

// The type byte is not compared, so the caller must pick the table that belongs to the function's
// type: code 1 with parameter 0 is a row in the mouse-button, DPI and system tables alike.
int FindKeyFunctionRow(const KeyFunctionRows& table, uint8_t code, uint8_t parameterLow)
{
    // Both bytes have to match, since a media usage is split over them: code 0x23 with low byte
    // 0x02 gives media row 8, while 0x23 with 0x00 gives none.
    for (int row = 0; row < table.count; ++row)
        if (table.rows[row].code == code && (table.rows[row].parameter & 0xFF) == parameterLow)
            return row;
    // The panel takes this as a function no option stands for: it clears the options and keeps the
    // function as it was.
    return -1;
}

// Matches one whole modifier byte, not single bits: 0x20 gives row 5, but 0x03, two modifiers at
// once, gives -1.
int FindModifierRow(uint8_t code)
{
    // The limit also keeps code 0 from matching. Row 8 onwards holds plain keys with code 0, so a
    // longer scan would report the A key for no modifier.
    for (int row = 0; row < kModifierRowCount; ++row)
        if (kVirtualKeyRows[row].code == code)
            return row;
    return -1;
}

// A search is needed because rows and usages do not keep one distance: usage 0x31 is row 53, but
// 0x33 is row 54, as 0x32 sits at row 113.
int FindKeyRowByUsage(uint8_t usage)
{
    // The range leaves out the modifiers before it and the media, system and special keys after
    // it, whose parameters are not keyboard usages.
    for (int row = kFirstKeyRow; row < kKeyRowEnd; ++row) {
        const KeyFunction& key = kVirtualKeyRows[row];
        if (key.type == kKeyboardKey && key.code == 0 && key.parameter == usage)
            return row;
    }
    // Usage 0, meaning no key, also ends here, since no row in the range has it. The panel then
    // shows an empty key text.
    return -1;
}

// The result can index the virtual-key rows and KeyNameTable directly, as the three tables share
// their row order up to row 112.
int FindScanCodeRow(uint8_t scanCode, bool extended)
{
    // The flag decides between keys with the same code: 0x1D is left Ctrl, row 0, without it and
    // right Ctrl, row 4, with it. Comparing with 0 first turns the stored byte into a bool that
    // can be matched.
    for (int row = 0; row < kScanCodeRowCount; ++row)
        if (ScanCodeTable[row].scanCode == scanCode && (ScanCodeTable[row].extended != 0) == extended)
            return row;
    return -1;
}
