/*
 * Holds the fixed tables of the simulator: the known models and the factory key assignments of
 * keyboards and mice. The tables are function-local statics, built on first use and then handed
 * out by const reference, so callers share one copy and must not expect to change it. Key
 * assignments are three-byte triples whose first byte selects the kind of action and whose other
 * two hold its argument. The order of the entries carries meaning in the key tables, while models
 * are looked up by their index field.
 */
#include "sim/ModelCatalog.h"

namespace sim {

// The index field is not the position in the vector: the first entry has index 4. Several models
// share USB ids and differ only in device id; 7 and 8 are both 0x0010 by cable and 0x0011 by
// receiver, with device ids 1 and 3. A new model on a shared pair therefore needs a device id of
// its own. The value -1 stands on the models that share their ids with no other, and the keyboards
// have sensor 0. The DPI defaults test for indices 12, 13, 14 and 18, so renumbering those changes
// their DPI range.
const std::vector<ModelInfo>& allModels()
{
    // index, name, keyboard, cable VID/PID, command col, receiver VID/PID, device id, sensor
    static const std::vector<ModelInfo> models = {
        {4, "Vanta 07", false, 0x38EE, 0x000B, 2, 0x38EE, 0x000C, 0, 0x3311},
        {5, "5820 QX", true, 0x320F, 0x5151, 4, 0x320F, 0x5152, -1, 0},
        {6, "ZE TRI", false, 0x320F, 0x22B4, 2, 0x320F, 0x22B5, -1, 0x3325},
        {7, "T4416", false, 0x38EE, 0x0010, 4, 0x38EE, 0x0011, 1, 0x3395},
        {8, "T4406", false, 0x38EE, 0x0010, 4, 0x38EE, 0x0011, 3, 0x3395},
        {9, "T44161", false, 0x38EE, 0x000D, 4, 0x38EE, 0x000F, 0, 0x3325},
        {10, "T4461", false, 0x38EE, 0x000D, 4, 0x38EE, 0x000F, 4, 0x3325},
        {11, "6194", true, 0x38EE, 0x0007, 4, 0x38EE, 0x0008, -1, 0},
        {12, "T4406_3311", false, 0x38EE, 0x000B, 2, 0x38EE, 0x000C, 2, 0x3311},
        {13, "T4416_3950", false, 0x38EE, 0x0023, 4, 0x38EE, 0x0024, 5, 0x3950},
        {14, "T4406_3950", false, 0x38EE, 0x0023, 4, 0x38EE, 0x0024, 0, 0x3950},
        {15, "T4416_3955", false, 0x38EE, 0x0029, 4, 0x38EE, 0x0030, 0, 0x3955},
        {16, "T4406_3955", false, 0x38EE, 0x0029, 4, 0x38EE, 0x0030, 1, 0x3955},
        {17, "T4402", false, 0x38EE, 0x000D, 4, 0x38EE, 0x000F, 1, 0x3325},
        {18, "T4416_3311", false, 0x38EE, 0x000B, 2, 0x38EE, 0x000C, 3, 0x3311},
    };
    return models;
}

// Scans the table and returns a pointer into it, which stays valid because the static vector is
// never changed after it is built. An index without an entry, such as 3, gives null, so callers
// must check.
const ModelInfo* findModel(int index)
{
    for (const ModelInfo& m : allModels())
        if (m.index == index) return &m;
    return nullptr;
}

namespace {

// The usage goes in the third byte; the second, where modifier() puts its bit, stays 0.
KeyTriple key(uint8_t usage) { return {0x20, 0, usage}; }
// Takes a bit mask as in the modifier byte of a HID boot keyboard report, not a usage: left Ctrl
// is 0x01 here, not 0xE0. The third byte stays 0 as no ordinary key is sent.
KeyTriple modifier(uint8_t bit) { return {0x20, bit, 0}; }
// Consumer usages can exceed one byte, so they are split with the low byte first: 0x0192 becomes
// {0x30, 0x92, 0x01}, and 0x00E2 becomes {0x30, 0xE2, 0x00}.
KeyTriple media(uint16_t usage) { return {0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)}; }

}  // namespace

// One triple per key, in the order of the key positions noted beside the lines. The order is the
// only link between a triple and its key, so inserting or removing a line shifts all that follow.
// Position 104 is skipped without a filler, so up to 103 the vector index equals the position and
// from 105 on it is one less: left Ctrl, position 105, sits at index 104. Positions 0 to 125 thus
// give 125 entries.
const std::vector<KeyTriple>& keyboardKeyTriples()
{
    // The lambda runs once, on the first call; C++ makes that initialisation thread-safe, so
    // callers need no lock.
    static const std::vector<KeyTriple> keys = [] {
        std::vector<KeyTriple> k;
        k.push_back(key(0x29));                                          // 0 Esc
        // F1 to F12 have consecutive HID usages, 0x3A to 0x45, so a loop gives the 12 entries in
        // order.
        for (uint8_t u = 0x3A; u <= 0x45; ++u) k.push_back(key(u));      // 1-12 F1-F12
        k.push_back(key(0x46));                                          // 13 Print Scr
        k.push_back(key(0x47));                                          // 14 Scroll Lock
        k.push_back(key(0x48));                                          // 15 Pause
        k.push_back({0xA0, 0x1B, 0});                                    // 16 GM
        k.push_back(media(0x00E2));                                      // 17 Volume Mute
        k.push_back(media(0x00EA));                                      // 18 Volume Down
        k.push_back(media(0x00E9));                                      // 19 Volume Up
        k.push_back(media(0x0192));                                      // 20 Launch App2
        k.push_back(key(0x35));                                          // 21 `
        // HID places 1 to 9 at 0x1E to 0x26 and 0 after them at 0x27, which matches the key row,
        // unlike ASCII where 0 comes first.
        for (uint8_t u = 0x1E; u <= 0x26; ++u) k.push_back(key(u));      // 22-30 1-9
        k.push_back(key(0x27));                                          // 31 0
        k.push_back(key(0x2D));                                          // 32 -
        k.push_back(key(0x2E));                                          // 33 =
        k.push_back(key(0x2A));                                          // 34 BackSpace
        k.push_back(key(0x49));                                          // 35 Insert
        k.push_back(key(0x4A));                                          // 36 Home
        k.push_back(key(0x4B));                                          // 37 Page Up
        k.push_back(key(0x53));                                          // 38 Num Lock
        k.push_back(key(0x54));                                          // 39 Num /
        k.push_back(key(0x55));                                          // 40 Num *
        k.push_back(key(0x56));                                          // 41 Num -
        k.push_back(key(0x2B));                                          // 42 Tab
        // HID numbers letters alphabetically from A = 0x04, so a row of the keyboard has to be
        // listed one by one: Q is 0x14, W is 0x1A.
        for (uint8_t u : {0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13}) k.push_back(key(u));  // 43-52 Q-P
        k.push_back(key(0x2F));                                          // 53 [
        k.push_back(key(0x30));                                          // 54 ]
        k.push_back(key(0x31));                                          // 55 backslash
        k.push_back(key(0x4C));                                          // 56 Delete
        k.push_back(key(0x4D));                                          // 57 End
        k.push_back(key(0x4E));                                          // 58 Page Down
        k.push_back(key(0x5F));                                          // 59 Num 7
        k.push_back(key(0x60));                                          // 60 Num 8
        k.push_back(key(0x61));                                          // 61 Num 9
        k.push_back(key(0x32));                                          // 62 K42
        k.push_back(key(0x39));                                          // 63 Caps
        for (uint8_t u : {0x04, 0x16, 0x07, 0x09, 0x0A, 0x0B, 0x0D, 0x0E, 0x0F}) k.push_back(key(u));  // 64-72 A-L
        k.push_back(key(0x33));                                          // 73 ;
        k.push_back(key(0x34));                                          // 74 '
        k.push_back(key(0x28));                                          // 75 Enter
        k.push_back(key(0x5C));                                          // 76 Num 4
        k.push_back(key(0x5D));                                          // 77 Num 5
        k.push_back(key(0x5E));                                          // 78 Num 6
        k.push_back(key(0x8A));                                          // 79 K132
        k.push_back(key(0x8B));                                          // 80 K131
        k.push_back(key(0x90));                                          // 81 K151
        k.push_back(key(0x91));                                          // 82 K150
        k.push_back(key(0x88));                                          // 83 K133
        k.push_back(modifier(0x02));                                     // 84 LShift
        for (uint8_t u : {0x1D, 0x1B, 0x06, 0x19, 0x05, 0x11, 0x10}) k.push_back(key(u));  // 85-91 Z-M
        k.push_back(key(0x36));                                          // 92 ,
        k.push_back(key(0x37));                                          // 93 .
        k.push_back(key(0x38));                                          // 94 /
        k.push_back(modifier(0x20));                                     // 95 RShift
        k.push_back(key(0x52));                                          // 96 Up
        k.push_back(key(0x59));                                          // 97 Num 1
        k.push_back(key(0x5A));                                          // 98 Num 2
        k.push_back(key(0x5B));                                          // 99 Num 3
        k.push_back(key(0x87));                                          // 100 K56
        k.push_back(key(0x89));                                          // 101 K14
        k.push_back(key(0x64));                                          // 102 K45
        k.push_back(key(0x85));                                          // 103 K107
        // 104 is an empty position: no slot.
        k.push_back(modifier(0x01));                                     // 105 LCtrl
        // Already stored one index below its position, at 105, because of the gap at 104.
        k.push_back(modifier(0x08));                                     // 106 LWin
        k.push_back(modifier(0x04));                                     // 107 LAlt
        k.push_back(key(0x2C));                                          // 108 Space
        k.push_back(modifier(0x40));                                     // 109 RAlt
        k.push_back({0xA0, 0x01, 0});                                    // 110 FN
        k.push_back(key(0x65));                                          // 111 App
        k.push_back(modifier(0x10));                                     // 112 RCtrl
        k.push_back(key(0x50));                                          // 113 Left
        k.push_back(key(0x51));                                          // 114 Down
        k.push_back(key(0x4F));                                          // 115 Right
        k.push_back(key(0x62));                                          // 116 Num 0
        k.push_back(key(0x63));                                          // 117 Decimal
        k.push_back(key(0x58));                                          // 118 Num Enter
        k.push_back(key(0x57));                                          // 119 Num +
        // The five triples differ only in the last byte, 1 to 5, and land at indices 119 to 123.
        for (uint8_t m = 1; m <= 5; ++m) k.push_back({0xD0, 0xA2, m});   // 120-124 M1-M5
        k.push_back(modifier(0x80));                                     // 125 RWin
        return k;
    }();
    return keys;
}

// Eleven triples in button order, where the position again identifies the button. The fourth and
// fifth carry 0x10 before 0x08, so the bits do not simply ascend; sorting them would swap two
// buttons.
const std::vector<KeyTriple>& mouseKeyTriples()
{
    static const std::vector<KeyTriple> keys = {
        {0x10, 0x01, 0}, {0x10, 0x02, 0}, {0x10, 0x04, 0}, {0x10, 0x10, 0}, {0x10, 0x08, 0}, {0x13, 0x01, 0},
        {0x13, 0x02, 0}, {0x13, 0x03, 0}, {0xA0, 0x1B, 0}, {0x16, 0x90, 1}, {0x14, 0x78, 2},
    };
    return keys;
}

}  // namespace sim
