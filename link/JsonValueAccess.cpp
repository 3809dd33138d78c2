/*
 * Converts a JSON value by switching on its stored type and calling the accessor that fits it, so
 * JsonCpp has no type mismatch to throw for; null, arrays and objects take the default branch.
 */
#include "link/JsonValueAccess.h"

#include <cmath>
#include <cstdlib>

int JsonToInt(const Json::Value& value)
{
    switch (value.type()) {
    case Json::intValue:
        // asInt would throw for a number beyond 32 bits, whereas the cast keeps the low 32 bits:
        // 4294967297 gives 1.
        return static_cast<int>(value.asLargestInt());
    case Json::uintValue:
        return static_cast<int>(value.asLargestUInt());
    case Json::realValue: {
        const double d = value.asDouble();
        // Casting such a double to int is undefined in C++, so it gives 0. Within range the
        // fraction is cut toward zero: -2.7 gives -2.
        if (!std::isfinite(d) || d >= 2147483648.0 || d < -2147483648.0)
            return 0;
        return static_cast<int>(d);
    }
    case Json::booleanValue:
        return value.asBool() ? 1 : 0;
    case Json::stringValue:
        return std::atoi(value.asCString());
    default:
        return 0;
    }
}

std::string JsonToText(const Json::Value& value)
{
    switch (value.type()) {
    case Json::stringValue:
        return value.asString();
    case Json::intValue:
        return Json::valueToString(value.asLargestInt());
    case Json::uintValue:
        return Json::valueToString(value.asLargestUInt());
    case Json::realValue:
        return Json::valueToString(value.asDouble());
    case Json::booleanValue:
        return value.asBool() ? "true" : "false";
    default:
        return std::string();
    }
}
