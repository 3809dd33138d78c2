#pragma once

#include <json/json.h>

#include <cstdint>

// Reading and writing the members of profile sections. Profile files are
// outside input: readers never create members or array elements (jsoncpp
// grows an array to any index it is asked for) and never throw on a member of
// the wrong type; writers turn a member of the wrong type into the container
// they need.
namespace profile_json {

// The member, or null when object is not an object or lacks it.
const Json::Value& Member(const Json::Value& object, const char* key);
// The element, or null when array is not an array or index is out of range.
const Json::Value& Element(const Json::Value& array, int index);

// A member as an integer (0 when missing or not a number).
int ReadInt(const Json::Value& object, const char* key);
// A member clamped to 0..max before anyone uses it as an index.
uint8_t ReadClamped(const Json::Value& object, const char* key, int max);
// A colour or flag byte: clamped to 0..255.
uint8_t ReadByte(const Json::Value& object, const char* key);
// A 16-bit setting: the low 16 bits of the number.
uint16_t ReadLow16(const Json::Value& object, const char* key);
// Non-zero numbers and true read as 1.
uint8_t ReadFlag(const Json::Value& object, const char* key);

int Clamp(int value, int low, int high);

// The member as an object (array), created or replaced when it is not one;
// object itself becomes an object first when it is not one.
Json::Value& ObjectMember(Json::Value& object, const char* key);
Json::Value& ArrayMember(Json::Value& object, const char* key);
// Element index of array as an object, growing the array as needed; array
// becomes an array first when it is not one. Callers bound the index.
Json::Value& ObjectElement(Json::Value& array, int index);
Json::Value& ArrayElement(Json::Value& array, int index);

}  // namespace profile_json
