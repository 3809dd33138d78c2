// The light-mode lists and music-light styles the program folder ships: every model's page finds the modes
// of its family at its light-list index, each mode named in both languages and coded for its device.
#include "ShippedFiles.h"

#include "devices/DeviceNameLists.h"
#include "link/DeviceInterfaceInfo.h"
#include "link/ModelTables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// What a family's mode list must hold: one entry per light mode its effects and its lighting panel know,
// the entries without an effect of their own hidden.
struct FamilyModes {
    int count;
    std::set<int> hidden;
};

FamilyModes ModesOfKind(int deviceKind)
{
    switch (deviceKind) {
    case kKindKeyboard:
    case kKindKeyboardReceiver: return {31, {0, 28}};
    case kKindMouse:
    case kKindMouseReceiver: return {12, {5}};
    default: return {9, {5}};  // mouse pad and headset
    }
}

// The keyboard takes this code in its settings block as "keep the current lighting".
constexpr int kKeepLightModeCode = 0xFE;

TEST(ShippedLightModes, EveryModelFindsTheModesOfItsFamilyCodedForItsDevice)
{
    const Json::Value file = ReadShippedDefaultData(L"default_light.json");
    ASSERT_TRUE(file.isObject()) << "default_light.json is missing from the program folder or does not parse";
    const Json::Value& rows = file["DefaultLightName"];
    ASSERT_TRUE(rows.isArray());
    for (int model = 0; model < kModelCount; ++model) {
        const DeviceOptionEntry& option = DeviceOptionTable[model];
        SCOPED_TRACE("model " + std::to_string(model) + ", light list " + std::to_string(option.lightListIndex));
        ASSERT_GE(option.lightListIndex, 0);
        ASSERT_LT(option.lightListIndex, static_cast<int>(rows.size()));
        const Json::Value& row = rows[option.lightListIndex];
        const FamilyModes family = ModesOfKind(option.deviceKind);
        ASSERT_TRUE(row.isArray());
        ASSERT_EQ(family.count, static_cast<int>(row.size()));

        std::vector<int> codes;
        for (int position = 0; position < family.count; ++position) {
            const Json::Value& mode = row[position];
            SCOPED_TRACE("position " + std::to_string(position));
            ASSERT_TRUE(mode["LightName"].isString());
            ASSERT_TRUE(mode["visible"].isBool());
            ASSERT_TRUE(mode["value"].isInt());
            EXPECT_EQ(family.hidden.count(position) == 0, mode["visible"].asBool());
            const int code = mode["value"].asInt();
            EXPECT_GE(code, 0);
            EXPECT_LE(code, 0xFF);
            EXPECT_NE(kKeepLightModeCode, code);
            codes.push_back(code);
        }
        // Every mode goes to the device as its own code and comes back to its own position.
        for (int position = 0; position < family.count; ++position)
            EXPECT_EQ(position, ModePositionOfCode(codes, ModeCodeOfPosition(codes, position, 0))) << position;
    }
}

TEST(ShippedLightModes, EveryModeNameIsATextOfBothLanguages)
{
    const Json::Value file = ReadShippedDefaultData(L"default_light.json");
    ASSERT_TRUE(file["DefaultLightName"].isArray());
    for (const Json::Value& row : file["DefaultLightName"]) {
        for (const Json::Value& mode : row) {
            const std::string key = mode["LightName"].asString();
            EXPECT_FALSE(LanguageText(L"lan_en.xml", key).empty()) << key;
            EXPECT_FALSE(LanguageText(L"lan_cn.xml", key).empty()) << key;
            EXPECT_NE(LanguageText(L"lan_en.xml", key), LanguageText(L"lan_cn.xml", key)) << key;
        }
    }
}

// The default styles are what a new user starts with: four named styles, the first selected, each a colour
// of levels the music-light window's sliders can show.
TEST(ShippedAudioStyles, FourNamedStylesOfDistinctColoursWithinTheSliderRange)
{
    const Json::Value file = ReadShippedDefaultData(L"AudioFile.json");
    ASSERT_TRUE(file.isObject()) << "AudioFile.json is missing from the program folder or does not parse";
    const Json::Value& styles = file["Device"]["AudioLightInfo"];
    ASSERT_TRUE(styles.isObject());
    ASSERT_TRUE(styles["nAudioStyle"].isInt());
    EXPECT_EQ(0, styles["nAudioStyle"].asInt());
    std::set<std::string> names;
    std::set<std::string> colours;
    for (int style = 0; style < 4; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const Json::Value& name = styles["nStyleName" + std::to_string(style + 1)];
        ASSERT_TRUE(name.isString());
        EXPECT_FALSE(name.asString().empty());
        names.insert(name.asString());
        std::string colour;
        for (const char* component : {"nStyleR", "nStyleG", "nStyleB"}) {
            const Json::Value& level = styles[component + std::to_string(style)];
            ASSERT_TRUE(level.isInt()) << component;
            EXPECT_GE(level.asInt(), 0) << component;
            EXPECT_LE(level.asInt(), 9) << component;
            colour += std::to_string(level.asInt()) + ",";
        }
        colours.insert(colour);
    }
    EXPECT_EQ(4u, names.size());
    EXPECT_EQ(4u, colours.size());
}

}  // namespace
