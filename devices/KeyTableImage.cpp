/*
 * Turns a page's key assignments into the bytes of a device's key table and swaps macro numbers
 * for positions in the macro upload. CollectMacroNumbers and BuildKeyTableImage walk the key list
 * in the same order with the same filters, so both give a macro the same position. Collect the
 * numbers first: the build overwrites them in the table it is given.
 */
#include "devices/KeyTableImage.h"

#include <algorithm>

namespace {

bool InTable(const std::vector<KeyAssignmentEntry>& table, int keyIndex)
{
    return keyIndex >= 0 && keyIndex < static_cast<int>(table.size());
}

// Position of number in the list, appended when new.
int PositionOf(std::vector<int>& list, int number)
{
    const auto found = std::find(list.begin(), list.end(), number);
    if (found != list.end()) return static_cast<int>(found - list.begin());
    list.push_back(number);
    return static_cast<int>(list.size()) - 1;
}

}  // namespace

bool ResetKeysOfUnlistedMacros(std::vector<KeyAssignmentEntry>& table, int listed)
{
    if (listed < 0) return false;
    bool changed = false;
    for (KeyAssignmentEntry& entry : table) {
        // With listed at 3, code 2 stays and code 3 is reset; with 0 every macro key is reset.
        if (IsMacroFunction(entry.current) && entry.current.code >= listed) {
            entry.current = entry.defaultFunction;
            changed = true;
        }
    }
    return changed;
}

std::vector<int> CollectMacroNumbers(const std::vector<KeyAssignmentEntry>& table, const std::vector<KeySlot>& keys,
                                     int macroCount)
{
    std::vector<int> numbers;
    for (const KeySlot& key : keys) {
        if (!InTable(table, key.keyIndex)) continue;
        const KeyFunction& current = table[key.keyIndex].current;
        if (IsMacroFunction(current) && current.code < macroCount) PositionOf(numbers, current.code);
    }
    return numbers;
}

std::vector<uint8_t> BuildKeyTableImage(const uint8_t* keyCodes, size_t imageLength,
                                        std::vector<KeyAssignmentEntry>& table, const std::vector<KeySlot>& keys,
                                        int macroCount)
{
    std::vector<uint8_t> image(keyCodes, keyCodes + imageLength);
    std::vector<int> uploaded;
    for (const KeySlot& key : keys) {
        if (!InTable(table, key.keyIndex)) continue;
        KeyAssignmentEntry& entry = table[key.keyIndex];
        KeyFunction& current = entry.current;
        if (IsMacroFunction(current)) {
            if (current.code < macroCount) {
                // Macros 7, 2, 7 become positions 0, 1, 0. A key the slot check below skips still
                // takes its position, as it does in CollectMacroNumbers.
                current.code = static_cast<uint8_t>(PositionOf(uploaded, current.code));
            } else {
                // The macro is gone: the key does what it does by default.
                current.keyIndex = entry.defaultFunction.keyIndex;
                current.type = entry.defaultFunction.type;
                current.code = entry.defaultFunction.code;
                // Only the low byte comes from the default: 0x1234 with default 0x0056 gives
                // 0x1256.
                current.parameter = static_cast<uint16_t>((current.parameter & 0xFF00) |
                                                          (entry.defaultFunction.parameter & 0xFF));
            }
        }
        const size_t at = static_cast<size_t>(key.slot) * kKeyBytesPerSlot;
        // The sign needs its own test: for slot -1 the offset plus 3 wraps to 0 and would pass the
        // size test.
        if (key.slot < 0 || at + kKeyBytesPerSlot > image.size()) continue;
        image[at] = current.type;
        image[at + 1] = current.code;
        image[at + 2] = static_cast<uint8_t>(current.parameter & 0xFF);
    }
    return image;
}
