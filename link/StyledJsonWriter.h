#pragma once

#include <json/json.h>

#include <string>

// The styled JSON layout of the program's files, line for line as
// Json::StyledWriter lays it out (3-space indent, " : " between key and value,
// members in byte order of their keys, an array of plain values on one line
// when it fits in 74 columns, comments kept), ending in a newline.
//
// Unlike the library's writer of this version, text bytes at or above 0x80
// are written as they are: files hold UTF-8 directly, and text that is not
// valid UTF-8 (code page 936 bytes from decoded "\u" escapes) survives a
// save unchanged instead of being re-encoded.
std::string StyledJsonText(const Json::Value& value);
