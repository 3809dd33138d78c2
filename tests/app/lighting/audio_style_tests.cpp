// The music-light styles of "AudioFile.json" and the colour record the audio-capture helper takes.
#include "app/lighting/AudioStyles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The expectation records a parse failure without ending the caller, which then works on whatever
// value the reader left. ASSERT_TRUE cannot be used in a function that returns a value.
Json::Value Parse(const char* text)
{
    Json::Value value;
    Json::Reader reader;
    EXPECT_TRUE(reader.parse(text, value));
    return value;
}

TEST(AudioStyles, ReadsTheStoredStylesAndWritesThemBackUnchanged)
{
    // Names are numbered from 1 but colours from 0: nStyleName1 is read into names[0], while
    // nStyleR2, nStyleG2 and nStyleB2 fill colours[2].
    const Json::Value device = Parse(R"({"AudioLightInfo": {"nAudioStyle": 2,
        "nStyleName1": "Rock", "nStyleName2": "\u7235\u58eb", "nStyleName3": "", "nStyleName4": "Pop",
        "nStyleR0": 1, "nStyleG0": 2, "nStyleB0": 3, "nStyleR1": 4, "nStyleG1": 5, "nStyleB1": 6,
        "nStyleR2": 7, "nStyleG2": 8, "nStyleB2": 9, "nStyleR3": 0, "nStyleG3": 0, "nStyleB3": 265}})");
    const AudioStyleInfo styles = ReadAudioStyles(device);
    EXPECT_EQ(2, styles.selected);
    EXPECT_EQ(L"Rock", styles.names[0]);
    EXPECT_EQ(std::wstring(L"\u7235\u58eb"), styles.names[1]);
    EXPECT_EQ(L"Pop", styles.names[3]);
    EXPECT_EQ(8, styles.colours[2].green);
    // 265 is 256 + 9, so 9 remains.
    EXPECT_EQ(9, styles.colours[3].blue);  // kept in the low byte

    const Json::Value written = AudioStylesToJson(styles);
    // One selected index, four names and four colours of three channels: 1 + 4 + 12 = 17.
    EXPECT_EQ(17u, written.size());
    Json::Value again(Json::objectValue);
    // AudioStylesToJson returns only the section's contents, while ReadAudioStyles looks for the
    // section inside a device object, so it is wrapped again here.
    again["AudioLightInfo"] = written;
    const AudioStyleInfo reread = ReadAudioStyles(again);
    for (int i = 0; i < AudioStyleInfo::kStyleCount; ++i) {
        EXPECT_EQ(styles.names[i], reread.names[i]);
        EXPECT_EQ(styles.colours[i].red, reread.colours[i].red);
        EXPECT_EQ(styles.colours[i].green, reread.colours[i].green);
        EXPECT_EQ(styles.colours[i].blue, reread.colours[i].blue);
    }
}

TEST(AudioStyles, MissingOrDamagedSectionsGiveTheDefaults)
{
    // The damage moves inwards: no object, no section, a section that is a number, an index out of
    // range, then members of the wrong type.
    for (const char* text : {"null", R"({})", R"({"AudioLightInfo": 5})", R"({"AudioLightInfo": {"nAudioStyle": 7}})",
                             R"({"AudioLightInfo": {"nAudioStyle": "x", "nStyleName1": 3}})"}) {
        SCOPED_TRACE(text);
        const AudioStyleInfo styles = ReadAudioStyles(Parse(text));
        EXPECT_EQ(0, styles.selected);  // a style past the four would index past the colours
        EXPECT_TRUE(styles.names[0].empty());
        EXPECT_EQ(0, styles.colours[0].red);
    }
}

TEST(AudioStyles, ColourRecordCarriesTheSelectedStyleWithGreenNeverZero)
{
    AudioStyleInfo styles;
    styles.selected = 1;
    styles.colours[1] = {3, 0, 9};
    const AudioColourRecord record = MakeAudioColourRecord(styles);
    int32_t levels[3];
    // The record is raw bytes that begin with red, green and blue as 32-bit integers, and the
    // bytes after those twelve must be zero.
    std::memcpy(levels, record.data(), sizeof(levels));
    EXPECT_EQ(3, levels[0]);
    EXPECT_EQ(1, levels[1]);
    EXPECT_EQ(9, levels[2]);
    for (size_t i = sizeof(levels); i < record.size(); ++i) EXPECT_EQ(0, record[i]) << i;

    // A green that is not zero passes through unchanged; only 0 is raised to 1.
    styles.colours[1].green = 4;
    std::memcpy(levels, MakeAudioColourRecord(styles).data(), sizeof(levels));
    EXPECT_EQ(4, levels[1]);
}

}  // namespace
