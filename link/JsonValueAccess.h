#pragma once

#include <json/json.h>

#include <string>

// Tolerant readers of JSON members: a file edited by hand may hold a member
// of the wrong type, which must never stop the program. They never throw.

// Numbers (truncated to 32 bits), booleans as 0/1, numeric text by the C
// library's decimal conversion; anything else 0.
int JsonToInt(const Json::Value& value);

// Text as it is, numbers as their decimal text, booleans as "true"/"false";
// anything else empty.
std::string JsonToText(const Json::Value& value);
