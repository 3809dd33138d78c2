#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

// Why a JSON file gave no value. Callers create a file from its defaults only
// when it is Missing; a file that exists but cannot be read or parsed holds
// the user's data and must not be overwritten with defaults.
enum class JsonReadStatus {
    Ok,
    Missing,     // the file or its folder does not exist
    Unreadable,  // exists, but cannot be opened or read completely (locked, no access)
    Invalid,     // read, but empty, blank or not valid JSON
};

// The whole file as bytes, up to its first zero byte; empty when it cannot be
// opened or read completely.
std::string ReadFileText(const wchar_t* path);

// The parsed file (comments kept, "\u" escapes decoded by EscapeCodePointToBytes,
// a leading UTF-8 byte-order mark skipped); a null value on any failure, whose
// reason goes to status when given. Never throws: text the reader rejects in
// any way, nesting too deep included, is Invalid, and so is a file larger
// than its kind may be (bytes or values; profiles and the lists beside them
// have tighter limits than other files) - it is not parsed at all.
Json::Value ReadJsonFile(const wchar_t* path, JsonReadStatus* status = nullptr);

// The most bytes a user file of this kind (told by its name) may hold; a larger one is no file of ours.
size_t UserFileByteLimit(const wchar_t* path);

// Writes value in the styled layout with CR LF line ends and one empty line
// at the end. The old file is replaced only once the new text is complete on
// disk; false (the old file intact) on failure.
bool WriteJsonFile(const wchar_t* path, const Json::Value& value);
