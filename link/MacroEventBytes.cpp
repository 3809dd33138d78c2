#include "link/MacroEventBytes.h"

#include "link/JsonValueAccess.h"

#include <cstdlib>

bool ParseMacroEvent(const Json::Value& action, uint8_t* out)
{
    const bool isObject = action.isObject();
    const Json::Value none;
    const Json::Value& kind = isObject ? action["Action"] : none;
    const bool press = kind.isString() && kind.asString() == "down";

    // The delay is stored as text by some writers and as a number by others.
    const int delay = std::atoi(JsonToText(isObject ? action["Delay"] : none).c_str());
    const int type = JsonToInt(isObject ? action["Type"] : none);
    const int code = JsonToInt(isObject ? action["Button"] : none);

    out[MacroEventBytes::kDelayLowByte] = static_cast<uint8_t>(delay & 0xFF);
    out[MacroEventBytes::kDelayHighByte] = static_cast<uint8_t>((delay >> 8) & 0xFF);
    out[MacroEventBytes::kTypeByte] =
        static_cast<uint8_t>((type & 0x7F) | (press ? MacroEventBytes::kPressBit : 0));
    out[MacroEventBytes::kCodeByte] = static_cast<uint8_t>(code & 0xFF);
    return true;
}
