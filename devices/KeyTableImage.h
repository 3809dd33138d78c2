// The key-table image a device takes with CMD_WRITE_KEY_ASSIGNMENTS, and the macros its keys use. Macro
// functions carry macro numbers in the profile; on the device they name positions in the macro image.
#pragma once

#include "link/profile/KeyAssignmentEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A key of the page that the device has a slot for.
struct KeySlot {
    int keyIndex;
    int slot;
};

// A slot of a device's key-function table: the function's type, code and parameter byte.
constexpr int kKeyBytesPerSlot = 3;

constexpr uint8_t kMacroFunctionType = 0x70;
constexpr uint8_t kRepeatedMacroFunctionType = 0x71;
inline bool IsMacroFunction(const KeyFunction& function)
{
    return function.type == kMacroFunctionType || function.type == kRepeatedMacroFunctionType;
}

// Gives every key whose macro number is `listed` or more (a macro the list no longer names) its default function
// back; true when a key changed. A list that cannot be used (`listed` below 0) says nothing about which macros
// are gone: every key keeps its macro.
bool ResetKeysOfUnlistedMacros(std::vector<KeyAssignmentEntry>& table, int listed);

// Macro numbers below macroCount that the keys use, each once, in the order of first use.
std::vector<int> CollectMacroNumbers(const std::vector<KeyAssignmentEntry>& table, const std::vector<KeySlot>& keys,
                                     int macroCount);

// imageLength bytes: the device's key codes, with each key's slot overwritten by its current function. Macro
// numbers become positions in the order CollectMacroNumbers gives; a key whose macro no longer exists gets its
// default function in `table` (the caller's copy). Slots outside the image are skipped.
std::vector<uint8_t> BuildKeyTableImage(const uint8_t* keyCodes, size_t imageLength,
                                        std::vector<KeyAssignmentEntry>& table, const std::vector<KeySlot>& keys,
                                        int macroCount);
