#pragma once

#include <json/json.h>

#include <cstdint>

// The 4-byte form in which a device receives one macro action.
struct MacroEventBytes {
    static constexpr size_t kSize = 4;
    static constexpr size_t kDelayLowByte = 0;
    static constexpr size_t kDelayHighByte = 1;
    static constexpr size_t kTypeByte = 2;  // bit 7 set for a press
    static constexpr size_t kCodeByte = 3;
    static constexpr uint8_t kPressBit = 0x80;
};

// Fills out (MacroEventBytes::kSize bytes) from one action object
// {"Action", "Button", "Delay", "Type"}; a missing member counts as 0. Always true.
bool ParseMacroEvent(const Json::Value& action, uint8_t* out);
