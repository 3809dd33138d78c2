// The user's four music-light styles ("AudioFile.json", member "Device" -> "AudioLightInfo") and the colour
// record the audio-capture helper takes.
#pragma once

#include "panels/AudioStyleInfo.h"

#include <json/json.h>

#include <array>
#include <cstdint>

// The styles of a held "Device" object; the defaults when it or its "AudioLightInfo" is not an object. A
// selected style outside 0-3 reads as style 0.
AudioStyleInfo ReadAudioStyles(const Json::Value& device);
// The shape "AudioFile.json" must have to be taken: an object whose "Device" is an object.
bool IsAudioFileDocument(const Json::Value& document);
// The "AudioLightInfo" object of the styles (17 members).
Json::Value AudioStylesToJson(const AudioStyleInfo& styles);

// WM_COPYDATA record of the selected style's colour for the helper: red, green, blue as 32-bit integers
// (a green of 0 sent as 1), then 28 zero bytes.
constexpr unsigned long kAudioColourRecordKind = 10;
using AudioColourRecord = std::array<uint8_t, 40>;
AudioColourRecord MakeAudioColourRecord(const AudioStyleInfo& styles);
