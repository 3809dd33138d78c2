// The user's "AudioFile.json" under the user-file rule: loaded at start (seeded from the default copy),
// its "Device" object saved after the music-light window, and replaced by the default on a profile reset.
#pragma once

#include <json/json.h>

#include <string>

namespace audiostylefile {

// The "Device" object to hold: the user's, or the default's when the user's file is missing, damaged (kept
// aside, and the default written in its place) or cannot be read (left alone, the default held in memory, and
// the user told).
// Null when neither gives one.
Json::Value Load(const std::wstring& userPath, const std::wstring& defaultPath);

// Writes device as the file's "Device" object, keeping its other members. False (the user told) when not.
bool Save(const std::wstring& userPath, const Json::Value& device);

// Writes the default document over the user's file and gives its "Device" object in *device. False, *device
// unchanged, when there is no default or the file keeps its own (the user told).
bool Reset(const std::wstring& userPath, const std::wstring& defaultPath, Json::Value* device);

}  // namespace audiostylefile
