/*
 * Gives profile code typed access to JSON whose shape it can't rely on. Readers go through Member
 * or Element and get null for whatever is absent, which ends as 0; writers go through Ensure,
 * which reshapes a value before it is indexed.
 */
#include "link/profile/ProfileJson.h"

#include "link/JsonValueAccess.h"

namespace profile_json {

const Json::Value& Member(const Json::Value& object, const char* key)
{
    // jsoncpp throws when a number or string is indexed by name.
    if (!object.isObject())
        return Json::Value::nullSingleton();
    return object[key];  // the const operator does not create the member
}

const Json::Value& Element(const Json::Value& array, int index)
{
    if (!array.isArray() || index < 0 || static_cast<Json::ArrayIndex>(index) >= array.size())
        return Json::Value::nullSingleton();
    return array[static_cast<Json::ArrayIndex>(index)];
}

int ReadInt(const Json::Value& object, const char* key)
{
    return JsonToInt(Member(object, key));
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

uint8_t ReadClamped(const Json::Value& object, const char* key, int max)
{
    // With max 4, 300 reads as 4 and -1 as 0; max must fit a byte.
    return static_cast<uint8_t>(Clamp(ReadInt(object, key), 0, max));
}

uint8_t ReadByte(const Json::Value& object, const char* key)
{
    return ReadClamped(object, key, 255);
}

uint16_t ReadLow16(const Json::Value& object, const char* key)
{
    // Wraps instead of clamping: 65537 reads as 1.
    return static_cast<uint16_t>(ReadInt(object, key));
}

uint8_t ReadFlag(const Json::Value& object, const char* key)
{
    return ReadInt(object, key) != 0 ? 1 : 0;
}

namespace {

// A value of another type loses its content; one of the right type is kept.
Json::Value& Ensure(Json::Value& value, Json::ValueType type)
{
    if (value.type() != type)
        value = Json::Value(type);
    return value;
}

}  // namespace

Json::Value& ObjectMember(Json::Value& object, const char* key)
{
    return Ensure(Ensure(object, Json::objectValue)[key], Json::objectValue);
}

Json::Value& ArrayMember(Json::Value& object, const char* key)
{
    return Ensure(Ensure(object, Json::objectValue)[key], Json::arrayValue);
}

Json::Value& ObjectElement(Json::Value& array, int index)
{
    // Index 5 on an empty array makes it six long.
    return Ensure(Ensure(array, Json::arrayValue)[static_cast<Json::ArrayIndex>(index)], Json::objectValue);
}

Json::Value& ArrayElement(Json::Value& array, int index)
{
    return Ensure(Ensure(array, Json::arrayValue)[static_cast<Json::ArrayIndex>(index)], Json::arrayValue);
}

}  // namespace profile_json
