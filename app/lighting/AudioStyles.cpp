/*
 * Converts the music-light styles between the JSON section and AudioStyleInfo, and builds the
 * helper's colour record from the selected style. Reading tolerates missing or mistyped members,
 * so a partly damaged section still gives usable styles.
 */
#include "app/lighting/AudioStyles.h"

#include "link/TextConvert.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kSection = "AudioLightInfo";

std::string Key(const char* stem, int index) { return stem + std::to_string(index); }

// For example 300 is stored as 44 and -1 as 255.
uint8_t LowByte(const Json::Value& value)
{
    // Kept in their low byte, as the program always stored them; text or other non-numbers read as 0.
    return value.isIntegral() ? static_cast<uint8_t>(value.asLargestInt() & 0xFF) : 0;
}

}  // namespace

AudioStyleInfo ReadAudioStyles(const Json::Value& device)
{
    AudioStyleInfo styles;
    if (!device.isObject() || !device[kSection].isObject()) return styles;
    const Json::Value& section = device[kSection];
    styles.selected = LowByte(section["nAudioStyle"]);
    // The selected style indexes the colours: a damaged file must not point past them.
    if (styles.selected >= AudioStyleInfo::kStyleCount) styles.selected = 0;
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i) {
        // Names are numbered from 1 and colours from 0: the first style is nStyleName1 with
        // nStyleR0, nStyleG0 and nStyleB0. AudioStylesToJson must keep the same numbering.
        const Json::Value& name = section[Key("nStyleName", i + 1)];
        styles.names[i] = name.isString() ? Utf8ToDuiString(name.asString()) : std::wstring();
        styles.colours[i].red = LowByte(section[Key("nStyleR", i)]);
        styles.colours[i].green = LowByte(section[Key("nStyleG", i)]);
        styles.colours[i].blue = LowByte(section[Key("nStyleB", i)]);
    }
    return styles;
}

bool IsAudioFileDocument(const Json::Value& document)
{
    return document.isObject() && document["Device"].isObject();
}

Json::Value AudioStylesToJson(const AudioStyleInfo& styles)
{
    Json::Value section(Json::objectValue);
    section["nAudioStyle"] = styles.selected;
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i) section[Key("nStyleName", i + 1)] = WideToUtf8(styles.names[i]);
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i) {
        section[Key("nStyleR", i)] = styles.colours[i].red;
        section[Key("nStyleG", i)] = styles.colours[i].green;
        section[Key("nStyleB", i)] = styles.colours[i].blue;
    }
    return section;
}

AudioColourRecord MakeAudioColourRecord(const AudioStyleInfo& styles)
{
    // The remainder keeps the index in range for styles that did not come through ReadAudioStyles:
    // a selected value of 6 uses style 2.
    const AudioStyleInfo::Colour& colour = styles.colours[styles.selected % AudioStyleInfo::kStyleCount];
    const int32_t levels[3] = {colour.red, colour.green == 0 ? 1 : colour.green, colour.blue};
    AudioColourRecord record{};
    // Fills the first 12 bytes. Red 255, green 0, blue 16 become the integers 255, 1 and 16.
    std::memcpy(record.data(), levels, sizeof(levels));
    return record;
}
