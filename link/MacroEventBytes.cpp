/*
 * Converts one stored macro action, a JSON object, into the four bytes a device takes.
 * ParseMacroEvent clears the output, lets IsMacroEventInFormat check the fields, and converts them
 * only when that passes, so the later casts to bytes cannot cut off part of a value. Nothing is
 * kept between calls.
 */
#include "link/MacroEventBytes.h"

#include "link/JsonValueAccess.h"

#include <cstdlib>
#include <cstring>

namespace {

bool WholeNumberIn(const Json::Value& value, Json::LargestInt low, Json::LargestInt high)
{
    if (!value.isIntegral()) return false;
    // An unsigned value above the signed 64-bit range would make asLargestInt fail, so it is
    // turned away first.
    if (value.isUInt64() && !value.isInt64()) return false;
    const Json::LargestInt number = value.asLargestInt();
    return number >= low && number <= high;
}

// A delay as the writers store it: a whole number, or its decimal digits as text.
bool IsDelayInFormat(const Json::Value& delay)
{
    if (!delay.isString()) return WholeNumberIn(delay, 0, MacroEventBytes::kMaxDelay);
    const std::string text = delay.asString();
    // Five digits are enough for 65535 and keep atol far from overflow. Leading zeros count:
    // "00010" passes, "000010" does not.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::atol(text.c_str()) <= MacroEventBytes::kMaxDelay;
}

bool IsActionKind(const Json::Value& type)
{
    if (!WholeNumberIn(type, 1, 10)) return false;
    const Json::LargestInt kind = type.asLargestInt();
    return kind <= 5 || kind == 9 || kind == 10;
}

}  // namespace

bool IsMacroEventInFormat(const Json::Value& action)
{
    if (!action.isObject()) return false;
    const Json::Value& kind = action["Action"];
    return (kind.isNull() || kind.isString()) && IsActionKind(action["Type"]) &&
           WholeNumberIn(action["Button"], 0, MacroEventBytes::kMaxButton) && IsDelayInFormat(action["Delay"]);
}

bool ParseMacroEvent(const Json::Value& action, uint8_t* out)
{
    std::memset(out, 0, MacroEventBytes::kSize);
    if (!IsMacroEventInFormat(action)) return false;
    const Json::Value& kind = action["Action"];
    const bool press = kind.isString() && kind.asString() == "down";
    const int delay = std::atoi(JsonToText(action["Delay"]).c_str());
    const int type = JsonToInt(action["Type"]);
    const int code = JsonToInt(action["Button"]);

    // Low byte first: a delay of 300 (0x012C) becomes 0x2C, then 0x01.
    out[MacroEventBytes::kDelayLowByte] = static_cast<uint8_t>(delay & 0xFF);
    out[MacroEventBytes::kDelayHighByte] = static_cast<uint8_t>((delay >> 8) & 0xFF);
    // The type is at most 10, so bit 7 is free: type 1 gives 0x81 for "down" and 0x01 otherwise.
    out[MacroEventBytes::kTypeByte] = static_cast<uint8_t>(type | (press ? MacroEventBytes::kPressBit : 0));
    out[MacroEventBytes::kCodeByte] = static_cast<uint8_t>(code);
    return true;
}
