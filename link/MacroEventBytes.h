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
    static constexpr int kMaxButton = 255;
    static constexpr int kMaxDelay = 65535;
};

// True when action is an object the device form carries unchanged: "Type" one of the action kinds (1, 2,
// 3, 4, 5, 9, 10), "Button" a whole number 0-255, "Delay" a whole number or decimal text 0-65535, "Action",
// when present, text. Anything else would reach the device as another action than the one stored.
bool IsMacroEventInFormat(const Json::Value& action);

// Fills out (MacroEventBytes::kSize bytes) from one action object {"Action", "Button", "Delay", "Type"}.
// False, and out all zero, for an action that is not in the format above: it is never sent.
bool ParseMacroEvent(const Json::Value& action, uint8_t* out);
