// The key tables as data: rows that must agree with each other (names, scan codes, media keys), the
// look-ups the key capture and the panel rely on, the packing of swing and wheel values, and that every
// text key a table names is translated by both shipped language files.
#include "panels/keytables/KeyFunctionFields.h"
#include "panels/keytables/KeyFunctionTable.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <windows.h>

#include <set>
#include <string>

namespace {

using namespace KeyFunctionType;

const KeyFunctionRows& VirtualKeys()
{
    return KeyFunctionTable.virtualKey;
}

// Every look-up in this document answers with a row number, so the row order is part of the data:
// a row moved from one group to another changes what that number means to the tests and to the
// name table.
TEST(KeyTables, VirtualKeyRowsKeepTheirGroupsAndNames)
{
    // ASSERT ends the test on a wrong count, before the fixed row numbers below are used as
    // indexes.
    ASSERT_EQ(kVirtualKeyRowCount, VirtualKeys().count);
    for (int row = 0; row < kModifierRowCount; ++row) {
        const KeyFunction& key = VirtualKeys().rows[row];
        EXPECT_EQ(kKeyboardKey, key.type) << row;
        // A modifier's row number is its bit position: row 0 is 0x01, row 4 is 0x10 and row 7 is
        // 0x80.
        EXPECT_EQ(1 << row, key.code) << row;
        EXPECT_EQ(0, key.parameter) << row;
    }
    std::set<int> usages;
    for (int row = kFirstKeyRow; row < kKeyRowEnd; ++row) {
        const KeyFunction& key = VirtualKeys().rows[row];
        EXPECT_EQ(kKeyboardKey, key.type) << row;
        EXPECT_EQ(0, key.code) << row;
        // insert gives false for a usage already in the set. Usages must be unique because
        // FindKeyRowByUsage can return one row only, and a second row with the same usage could
        // not be told from the first.
        EXPECT_TRUE(usages.insert(key.parameter).second) << "usage named twice, row " << row;
    }
    for (int row = kKeyRowEnd; row < 132; ++row)
        EXPECT_EQ(kMediaKey, VirtualKeys().rows[row].type) << row;

    // Spot rows at the edges of each group.
    struct Expected {
        int row;
        KeyFunction function;
        const wchar_t* name;
    };
    // Media rows split a 16-bit consumer usage: code holds the low byte and parameter the high
    // byte, so row 130 with 0x26 and 0x02 is usage 0x0226. Key indexes above 0xFF, such as 0x101
    // for keypad Enter, lie outside the one-byte virtual-key range; Windows gives both Enter keys
    // the same virtual-key code.
    const Expected expected[] = {
        {0, {0xA2, kKeyboardKey, 0x01, 0}, L"keyboard_key_LCtrl"},
        {7, {0x5C, kKeyboardKey, 0x80, 0}, L"keyboard_key_RWin"},
        {8, {0x41, kKeyboardKey, 0, 0x04}, L"keyboard_key_A"},
        {33, {0x5A, kKeyboardKey, 0, 0x1D}, L"keyboard_key_Z"},
        {43, {0x30, kKeyboardKey, 0, 0x27}, L"keyboard_key_0"},
        {53, {0xDC, kKeyboardKey, 0, 0x31}, L"keyboard_key_xiegang"},
        {57, {0xBC, kKeyboardKey, 0, 0x36}, L"keyboard_key_<"},
        {72, {0x7B, kKeyboardKey, 0, 0x45}, L"keyboard_key_F12"},
        {91, {0x101, kKeyboardKey, 0, 0x58}, L"keyboard_key_Num Enter"},
        {103, {0x5D, kKeyboardKey, 0, 0x65}, L"keyboard_key_App"},
        {113, {0xBF, kKeyboardKey, 0, 0x32}, L"keyboard_key_K42"},
        {114, {0xB7, kMediaKey, 0x92, 0x01}, L"keyboard_key_Launch App2"},
        {130, {0xA9, kMediaKey, 0x26, 0x02}, L"wed_stop"},
        {131, {0xB5, kMediaKey, 0x83, 0x01}, L"keyboard_key_Launch Media Select"},
        {132, {0x103, kSystemKey, 1, 0}, L"keyboard_key_Power"},
        {134, {0x105, kSystemKey, 4, 0}, L"keyboard_key_Wakeup"},
        {135, {0, kMKey, 0xA2, 1}, L"keyboard_key_M1"},
        {139, {0, kMKey, 0xA2, 5}, L"keyboard_key_M5"},
        {140, {0, kSpecialKey, 0x01, 0}, L"keyboard_key_FN"},
        {141, {0, kSpecialKey, 0x1B, 0}, L"keyboard_key_GM"},
    };
    for (const Expected& e : expected) {
        const KeyFunction& key = VirtualKeys().rows[e.row];
        EXPECT_EQ(e.function.keyIndex, key.keyIndex) << e.row;
        EXPECT_EQ(e.function.type, key.type) << e.row;
        EXPECT_EQ(e.function.code, key.code) << e.row;
        EXPECT_EQ(e.function.parameter, key.parameter) << e.row;
        EXPECT_STREQ(e.name, KeyNameTable[e.row]) << e.row;
    }
    EXPECT_STREQ(L"keyboard_key_COLOR", KeyNameTable[kKeyNameCount - 1]);
    // A name array declared longer than its initialiser list is filled up with null pointers,
    // which this loop finds.
    for (int row = 0; row < kKeyNameCount; ++row)
        ASSERT_NE(nullptr, KeyNameTable[row]) << row;
}

// KeySetInverse uses the same look-up to decide which media option to expect. If it returned -1
// there, that test would expect no option to be selected, so a missing row has to be caught here.
TEST(KeyTables, EveryMediaKeyRowIsOfferedOnTheMediaPage)
{
    for (int row = kKeyRowEnd; row < 132; ++row) {
        const KeyFunction& key = VirtualKeys().rows[row];
        EXPECT_GE(FindKeyFunctionRow(KeyFunctionTable.media, key.code, key.parameter & 0xFF), 0) << row;
    }
}

// Scan code rows run parallel to the virtual-key rows, so a row found by scan code also indexes
// the key's function and its name.
TEST(KeyTables, ScanCodesPairWithTheVirtualKeyRowsAndFindTheRightKey)
{
    for (int row = 0; row < kScanCodeRowCount; ++row)
        EXPECT_EQ(VirtualKeys().rows[row].keyIndex, ScanCodeTable[row].virtualKey) << row;

    struct Capture {
        uint8_t scanCode;
        bool extended;
        int row;
    };
    // The scan code alone is ambiguous, and the extended flag decides: 0x1C is row 44 without it
    // and row 91 with it. A pair that no row holds gives -1, even if the same code exists with the
    // other flag.
    const Capture captures[] = {
        {0x1C, false, 44},  // Enter
        {0x1C, true, 91},   // keypad Enter
        {0x45, false, 75},  // Pause
        {0x45, true, 86},   // Num Lock
        {0x36, true, 5},    // right Shift is reported extended
        {0x36, false, -1},
        {0x1D, false, 0},   // left Ctrl
        {0x1D, true, 4},    // right Ctrl
        {0x37, true, 73},   // Print Screen
        {0x37, false, 88},  // keypad *
        {0x35, true, 87},   // keypad /
        {0x35, false, 59},  // slash
        {0x4F, true, 80},   // End
        {0x4F, false, 92},  // keypad 1
        {0x72, false, 112},
        {0x00, false, -1},
    };
    // The cast to int prints the scan code as a number; a uint8_t would be streamed as a
    // character.
    for (const Capture& c : captures)
        EXPECT_EQ(c.row, FindScanCodeRow(c.scanCode, c.extended)) << std::hex << int(c.scanCode) << " " << c.extended;
}

TEST(KeyTables, LookupsFindOnlyWhatTheyAreAskedFor)
{
    EXPECT_EQ(8, FindKeyRowByUsage(0x04));
    EXPECT_EQ(59, FindKeyRowByUsage(0x38));
    EXPECT_EQ(113, FindKeyRowByUsage(0x32));
    EXPECT_EQ(-1, FindKeyRowByUsage(0x00));  // a modifier alone has no key row
    EXPECT_EQ(-1, FindKeyRowByUsage(0xE0));
    EXPECT_EQ(4, FindModifierRow(0x10));
    EXPECT_EQ(-1, FindModifierRow(0x11));   // two modifiers are no single row
    EXPECT_EQ(-1, FindModifierRow(0));
    // Code and parameter must both match. Usage 0x0183 is therefore found as 0x83 with 0x01, but
    // not as 0x83 with 0x00.
    EXPECT_EQ(2, FindKeyFunctionRow(KeyFunctionTable.mouseButton, 0x02, 0));
    EXPECT_EQ(-1, FindKeyFunctionRow(KeyFunctionTable.mouseButton, 0x02, 1));
    EXPECT_EQ(0, FindKeyFunctionRow(KeyFunctionTable.media, 0x83, 0x01));
    EXPECT_EQ(-1, FindKeyFunctionRow(KeyFunctionTable.media, 0x83, 0x00));
}

TEST(KeyFunctionFields, SwingAndWheelValuesPackAndUnpack)
{
    struct Case {
        bool wheel;
        int count, direction;
        uint8_t parameter;
        // Differs from count where the packed byte cannot hold it: a swing of 200 is 0xC8, and its
        // low seven bits leave 0x48.
        int countShown;
    };
    // Swing keeps the count in seven bits and the direction in the top bit, so 5 becomes 0x05 or
    // 0x85. Wheel stores the second direction as a negative byte, so 3 becomes 0xFD. Negating 0
    // would lose the direction, so that case gives 0x80, which reads back as 128.
    const Case cases[] = {
        {false, 5, 0, 0x05, 5},   {false, 5, 1, 0x85, 5},   {false, 200, 0, 0x48, 0x48},
        {false, 127, 1, 0xFF, 127}, {true, 3, 0, 0x03, 3},  {true, 3, 1, 0xFD, 3},
        {true, 0, 1, 0x80, 128},  {true, 127, 1, 0x81, 127}, {true, 1, 1, 0xFF, 1},
    };
    for (const Case& c : cases) {
        const uint8_t parameter = c.wheel ? WheelParameter(c.count, c.direction) : SwingParameter(c.count, c.direction);
        EXPECT_EQ(c.parameter, parameter) << c.wheel << " " << c.count << " " << c.direction;
        // One function serves both kinds, since the top bit is set for the second direction in
        // either packing.
        EXPECT_EQ(c.direction, DirectionOf(parameter));
        EXPECT_EQ(c.countShown, c.wheel ? WheelCountOf(parameter) : SwingCountOf(parameter));
    }
    // Packing keeps the low four bits and does not clamp: 18 is 0x12, which leaves 2. A limit of
    // 15 has to be applied before the values get here.
    EXPECT_EQ(0x25, PackDelaySpeed(18, 5));
    EXPECT_EQ(0xF0, PackDelaySpeed(15, 16));
    EXPECT_EQ(2, DelayOf(0x25));
    EXPECT_EQ(5, SpeedOf(0x25));
    // Choices count from 1, so choice n gives bit n - 1; -1, 0 and anything past 8 give no bit.
    EXPECT_EQ(0, ModifierBitOf(-1));
    EXPECT_EQ(0, ModifierBitOf(0));
    EXPECT_EQ(0x01, ModifierBitOf(1));
    EXPECT_EQ(0x80, ModifierBitOf(8));
    EXPECT_EQ(0, ModifierBitOf(9));
    KeyFunction function{7, kWheel, 0, 0x1234};
    // Only the low byte is replaced: 0x1FD is cut to 0xFD and the 0x12 above it stays.
    SetParameterLow(function, 0x1FD);
    EXPECT_EQ(0x12FD, function.parameter);
}

// Collects the ids of one language file as wide strings. A file that fails to load is reported
// here and gives an empty set, so the caller's look-ups fail as well.
std::set<std::wstring> LanguageKeys(const wchar_t* fileName)
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    // The call returns 0 for an unset variable and the needed size for a value too long for the
    // buffer; both leave the prefix empty instead of reading past the buffer.
    const std::wstring path = std::wstring(buffer, length < MAX_PATH ? length : 0) + L"\\..\\skin\\" + fileName;
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.c_str()));
    std::set<std::wstring> keys;
    for (pugi::xml_node text : document.child("Language").children("Text")) {
        const std::string id = text.attribute("id").value();
        // pugixml hands out UTF-8 while the tables hold wide text. The first call only measures;
        // with the length passed explicitly, no terminator is counted.
        const int size = MultiByteToWideChar(CP_UTF8, 0, id.c_str(), static_cast<int>(id.size()), nullptr, 0);
        std::wstring wide(size, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, id.c_str(), static_cast<int>(id.size()), &wide[0], size);
        keys.insert(wide);
    }
    return keys;
}

TEST(KeyTables, EveryNamedFunctionIsTranslated)
{
    const KeyFunctionRows* tables[] = {&KeyFunctionTable.office, &KeyFunctionTable.mouseButton,
                                       &KeyFunctionTable.dpi,    &KeyFunctionTable.system,
                                       &KeyFunctionTable.media,  &KeyFunctionTable.virtualKey};
    for (const wchar_t* file : {L"lan_cn.xml", L"lan_en.xml"}) {
        const std::set<std::wstring> keys = LanguageKeys(file);
        for (const KeyFunctionRows* table : tables)
            for (int row = 0; row < table->count; ++row)
                EXPECT_EQ(1u, keys.count(table->textKeys[row])) << file << ": " << table->textKeys[row];
        // The loop above reads the tables' own text keys, so this entry of the name table is
        // looked up separately. Counting in a set shows that an id is present, not that the file
        // lists it once.
        EXPECT_EQ(1u, keys.count(KeyNameTable[kKeyNameCount - 1])) << file;
    }
}

}  // namespace
