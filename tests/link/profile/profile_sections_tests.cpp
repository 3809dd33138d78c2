/*
 * Covers the profile sections that the mouse, keyboard and headset stores add to the base store.
 * The round-trip tests start from an empty entry, set the sections, save, and load the file into a
 * second store, so the values must have passed through the file. The others load handwritten JSON
 * with missing, oversized or out-of-range content and compare what the getters return with what a
 * save leaves in the file. Those two can differ: a getter may correct a number that the file keeps
 * as it was.
 */
#include "ProfileTestSupport.h"

#include "link/profile/CHs7719Profiledata.h"
#include "link/profile/CKeyboardProfiledata.h"
#include "link/profile/CMouseProfiledata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The entry as the file holds it after a save.
template <class Store>
Json::Value SavedEntry(Store& store, const ProfileFolder& folder)
{
    // Reads the file from disk again after saving, so callers compare what was written and not
    // what the store holds in memory.
    EXPECT_TRUE(store.SaveProfile());
    return ReadBack(folder.ProfilePath())["Device"][0];
}

// Builds a JSON array of stages whose X values count up from firstX: StagesJson(3, 50) gives 50,
// 51 and 52. A stage can thus be recognised by its X value after lists have been merged.
std::string StagesJson(int count, int firstX)
{
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += std::string(i ? "," : "") + R"({"StageActive": 1, "StageXY": 0, "StageDPIX": )" +
                std::to_string(firstX + i) + R"(, "StageDPIY": 7, "StageColorR": 1, "StageColorG": 2, "StageColorB": 3})";
    }
    return "[" + list + "]";
}

// Y is X plus one and the colours differ, so exchanged fields are noticed.
DpiStage Stage(uint16_t x)
{
    return {1, 1, x, static_cast<uint16_t>(x + 1), 4, 5, 6};
}

TEST(MouseProfileTest, EverySectionSurvivesSaveAndLoad)
{
    ProfileFolder folder;
    // The default entry is empty, so the setters have to create the sections they write.
    folder.WriteDefault(R"({"Device": [{}]})");
    CMouseProfiledata store;
    folder.Load(store);
    const std::vector<DpiStage> stages = {Stage(100), Stage(200), Stage(300)};
    const MouseSystemSettings settings = {500, 10, 15, 1, 2, 3, 1, 0, 1, 0, 1};
    store.SetDpiStages(stages);
    store.SetActiveDpiStage(2);
    store.SetSystemStages(settings);
    ASSERT_TRUE(store.SaveProfile());

    CMouseProfiledata reloaded;
    folder.Load(reloaded);
    const std::vector<DpiStage> got = reloaded.GetDpiStages();
    ASSERT_EQ(got.size(), stages.size());
    // Comparing the raw bytes covers all fields of the stages, including ones added later.
    EXPECT_EQ(std::memcmp(got.data(), stages.data(), sizeof(DpiStage) * stages.size()), 0);
    EXPECT_EQ(reloaded.GetActiveDpiStage(), 2);
    const MouseSystemSettings gotSettings = reloaded.GetSystemStages();
    EXPECT_EQ(std::memcmp(&gotSettings, &settings, sizeof(settings)), 0);
}

TEST(MouseProfileTest, StageListsNeverShrink)
{
    ProfileFolder folder;
    folder.WriteProfile(R"({"Device": [{"DPIStages": {"StageActive": 0, "StageDPIs": )" + StagesJson(5, 10) + "}}]}");
    CMouseProfiledata store;
    folder.Load(store);
    ASSERT_EQ(store.GetDpiStages().size(), 5u);

    // A file with three stages replaces the first three of the five cached.
    folder.WriteProfile(R"({"Device": [{"DPIStages": {"StageActive": 1, "StageDPIs": )" + StagesJson(3, 50) + "}}]}");
    // The same store loads again, so its cached list of five meets a list of three. X was 10 to 14
    // and becomes 50, 51, 52, 13, 14.
    folder.Load(store);
    const std::vector<DpiStage> stages = store.GetDpiStages();
    ASSERT_EQ(stages.size(), 5u);
    EXPECT_EQ(stages[2].x, 52);
    EXPECT_EQ(stages[3].x, 13);
    EXPECT_EQ(store.GetActiveDpiStage(), 1);

    // Writing three stages leaves the file's fourth and fifth in place.
    folder.WriteProfile(R"({"Device": [{"DPIStages": {"StageActive": 4, "StageDPIs": )" + StagesJson(5, 10) + "}}]}");
    folder.Load(store);
    store.SetDpiStages({Stage(1), Stage(2), Stage(3)});
    // The file's X values become 1, 2, 3, 13, 14. The active stage was not set, so the file's 4
    // stays.
    const Json::Value saved = SavedEntry(store, folder)["DPIStages"];
    EXPECT_EQ(saved["StageDPIs"].size(), 5u);
    EXPECT_EQ(saved["StageDPIs"][0]["StageDPIX"].asInt(), 1);
    EXPECT_EQ(saved["StageDPIs"][4]["StageDPIX"].asInt(), 14);
    EXPECT_EQ(saved["StageActive"].asInt(), 4);
}

TEST(MouseProfileTest, OptionsReadAsSixteenBitValuesAndClampedChoices)
{
    ProfileFolder folder;
    const char* const entry = R"({
        "SystemStages": {"DoubleClickTime": 70000, "Sleep": 5, "Stabilization": 99},
        "DPIStages": {"StageActive": 50, "StageDPIs": )";
    // The text in entry leaves two objects open; the closing braces here end "DPIStages" and the
    // entry, then the array and the document.
    folder.WriteProfile(std::string(R"({"Device": [)") + entry + StagesJson(20, 0) + "}}]}");
    CMouseProfiledata store;
    folder.Load(store);

    // Times and choices treat large numbers differently. A time keeps its low 16 bits, so 70000
    // becomes 70000 - 65536 = 4464, while a choice such as 99 is cut to the highest allowed one.
    const MouseSystemSettings settings = store.GetSystemStages();
    EXPECT_EQ(settings.doubleClickTime, 4464);  // low 16 bits
    EXPECT_EQ(settings.sleep, 5);
    EXPECT_EQ(settings.stabilization, kMaxMouseChoice);
    EXPECT_EQ(settings.reportRate, 0);  // no "ReportStages"
    // The limit applies to what the getter returns; the twenty stages in the file stay, as the
    // last check shows.
    EXPECT_EQ(store.GetDpiStages().size(), static_cast<size_t>(kMaxDpiStages));
    EXPECT_EQ(store.GetActiveDpiStage(), kMaxDpiStages - 1);
    // Taken before the first save, so the comparison shows whether the getters above altered the
    // entry.
    const Json::Value written = ReadBack(folder.ProfilePath())["Device"][0];
    EXPECT_EQ(written, SavedEntry(store, folder));
    EXPECT_EQ(SavedEntry(store, folder)["DPIStages"]["StageDPIs"].size(), 20u);  // reading changed nothing
}

TEST(KeyboardProfileTest, EverySectionSurvivesSaveAndLoad)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{}]})");
    CKeyboardProfiledata store;
    folder.Load(store);
    const KeyboardSystemSettings settings = {20, 2, 1, 3, 1, 1};
    const std::vector<uint32_t> colors = {0xFF0000FFu, 0x80102030u, 0};
    store.SetSystemStages(settings);
    // The setter takes the colours first and the group second, while the getter below takes the
    // group first and then the number of colours.
    store.SetCustomLightColors(colors, 3);
    store.SetCustomLightGroupIndex(3);
    ASSERT_TRUE(store.SaveProfile());

    CKeyboardProfiledata reloaded;
    folder.Load(reloaded);
    const KeyboardSystemSettings gotSettings = reloaded.GetSystemStages();
    EXPECT_EQ(std::memcmp(&gotSettings, &settings, sizeof(settings)), 0);
    EXPECT_EQ(reloaded.GetCustomLightGroupIndex(), 3);
    EXPECT_EQ(reloaded.GetCustomLightColors(3, 3), colors);
}

TEST(KeyboardProfileTest, MissingColoursAreWrittenAsZeros)
{
    ProfileFolder folder;
    folder.WriteProfile(R"({"Device": [{"CustomLightMode": {"LightColorInfo": [null, [{"Red": 7}]]}}]})");
    CKeyboardProfiledata store;
    folder.Load(store);

    // Reading colours also fills the entry: asking for four colours of the missing group 2 adds
    // four zero colours, which the next save writes.
    EXPECT_EQ(store.GetCustomLightColors(2, 4), std::vector<uint32_t>(4, 0));
    // Red sits in the lowest byte of a colour, so {"Red": 7} reads as 7. The missing second colour
    // is added as zero.
    EXPECT_EQ(store.GetCustomLightColors(1, 2), (std::vector<uint32_t>{7, 0}));
    const Json::Value groups = SavedEntry(store, folder)["CustomLightMode"]["LightColorInfo"];
    const Json::Value zero = ParseJson(R"({"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0})");
    // Group 0 was not read, so its null stays.
    EXPECT_TRUE(groups[0].isNull());
    // The existing colour keeps just its "Red" member; only the colour that was missing gets all
    // four.
    EXPECT_EQ(groups[1], ParseJson(R"([{"Red": 7}, {"Red": 0, "Green": 0, "Blue": 0, "Alpha": 0}])"));
    ASSERT_EQ(groups[2].size(), 4u);
    for (const Json::Value& color : groups[2])
        EXPECT_EQ(color, zero);
}

TEST(KeyboardProfileTest, GroupIndexesOutsideTheTableCreateNothing)
{
    ProfileFolder folder;
    const char* const entry = R"({"CustomLightMode": {"CustomLightModeGroupIndex": 999, "LightColorInfo": []}})";
    folder.WriteProfile(std::string(R"({"Device": [)") + entry + "]}");
    CKeyboardProfiledata store;
    folder.Load(store);

    EXPECT_EQ(store.GetCustomLightGroupIndex(), 0);  // a group the keyboard lacks is not taken
    // A group outside the table still gives the requested number of zeros, so the caller gets a
    // list of the size it asked for.
    EXPECT_EQ(store.GetCustomLightColors(1000000, 3), std::vector<uint32_t>(3, 0));
    EXPECT_EQ(store.GetCustomLightColors(-1, 3), std::vector<uint32_t>(3, 0));
    // Valid groups end at kCustomLightGroupCount - 1, so this write is one past the end and is
    // dropped.
    store.SetCustomLightColors({1, 2}, kCustomLightGroupCount);
    // The requested count is capped too: 100000 colours become kMaxLedCount, both in the result
    // and in the file.
    EXPECT_EQ(store.GetCustomLightColors(0, 100000).size(), static_cast<size_t>(kMaxLedCount));
    const Json::Value saved = SavedEntry(store, folder)["CustomLightMode"];
    // The getter answered 0, but the number in the file is left alone.
    EXPECT_EQ(saved["CustomLightModeGroupIndex"].asInt(), 999);
    ASSERT_EQ(saved["LightColorInfo"].size(), 1u);  // only group 0, read above, was filled in
    EXPECT_EQ(saved["LightColorInfo"][0].size(), static_cast<Json::ArrayIndex>(kMaxLedCount));
}

TEST(KeyboardProfileTest, EveryGroupOfTheKeyboardIsStoredAndReloaded)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{}]})");
    CKeyboardProfiledata store;
    folder.Load(store);
    const std::vector<uint32_t> colors = {0x01020304u, 0x80FF0000u};
    // The last pass leaves 15 as the current group index, which the reloaded store must return.
    for (int group : {0, 7, 15}) {
        store.SetCustomLightGroupIndex(group);
        store.SetCustomLightColors(colors, group);
    }
    ASSERT_TRUE(store.SaveProfile());

    CKeyboardProfiledata reloaded;
    folder.Load(reloaded);
    EXPECT_EQ(reloaded.GetCustomLightGroupIndex(), 15);
    for (int group : {0, 7, 15})
        EXPECT_EQ(reloaded.GetCustomLightColors(group, 2), colors) << group;
    // The light settings hold a group number of their own, apart from the index above. Group 7
    // must pass through the setter and getter unchanged.
    LightInfo info{};
    info.customGroup = 7;
    reloaded.SetLightInfo(info);
    EXPECT_EQ(reloaded.GetLightInfo().customGroup, 7);
}

TEST(HeadsetProfileTest, EverySectionSurvivesSaveAndLoad)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{}]})");
    CHs7719Profiledata store;
    folder.Load(store);
    const HeadsetSystemSettings settings = {1, 3, 13, 1, 1, 80, 0, 40};
    // Band values can be negative, so the signs alternate to show that they survive the file.
    const std::vector<int> bands = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10};
    // The second name has characters outside ASCII and a space, so the conversion to the file's
    // encoding and back is covered.
    const std::vector<std::wstring> names = {L"Music", L"\u4E2D\u6587 FPS"};
    store.SetSystemSetStages(settings);
    store.SetEqBandValues(4, bands);
    store.SetCustomEqNames(names);
    store.SetCustomEqBandValues(1, bands);
    ASSERT_TRUE(store.SaveProfile());

    CHs7719Profiledata reloaded;
    folder.Load(reloaded);
    const HeadsetSystemSettings gotSettings = reloaded.GetSystemSetStages();
    EXPECT_EQ(std::memcmp(&gotSettings, &settings, sizeof(settings)), 0);
    EXPECT_EQ(reloaded.GetEqBandValues(4), bands);
    EXPECT_EQ(reloaded.GetCustomEqNames(), names);
    EXPECT_EQ(reloaded.GetCustomEqBandValues(1), bands);
}

TEST(HeadsetProfileTest, EqualiserTypesMapToTheirPresets)
{
    ProfileFolder folder;
    // Slot 0 is null and slots 1 and 2 hold one band each, so the first band tells which slot a
    // type was read from.
    folder.WriteProfile(R"({"Device": [{"EQHzValueInfo": [null, [{"value": 11}], [{"value": 12}]],
                                        "CustomEQNameInfo": [{"Name": "A"}]}]})");
    CHs7719Profiledata store;
    folder.Load(store);

    struct Case {
        int type;
        int firstBand;
    };
    // Types 1 and 2 read their own slots. Types 0, 20 and -1 have no preset and fall back to slot
    // 1, hence 11.
    for (const Case& c : {Case{0, 11}, Case{20, 11}, Case{-1, 11}, Case{1, 11}, Case{2, 12}}) {
        const std::vector<int> bands = store.GetEqBandValues(c.type);
        ASSERT_EQ(bands.size(), static_cast<size_t>(kEqBandCount)) << c.type;
        EXPECT_EQ(bands[0], c.firstBand) << c.type;
    }
    // The custom type has no slot in the built-in list: reading it gives an empty list and writing
    // it changes nothing.
    EXPECT_TRUE(store.GetEqBandValues(kCustomEqType).empty());
    store.SetEqBandValues(kCustomEqType, std::vector<int>(kEqBandCount, 5));
    // Setting no names must leave an empty array in the file, not remove the member.
    store.SetCustomEqNames({});
    // One past the last custom preset gives zeros and, as the last check shows, does not create
    // the section.
    EXPECT_EQ(store.GetCustomEqBandValues(kMaxCustomEqPresets), std::vector<int>(kEqBandCount, 0));

    const Json::Value saved = SavedEntry(store, folder);
    EXPECT_EQ(saved["EQHzValueInfo"].size(), 3u);  // nothing for type 13, nothing beyond 2
    EXPECT_EQ(saved["EQHzValueInfo"][1].size(), static_cast<Json::ArrayIndex>(kEqBandCount));  // missing bands as 0
    EXPECT_EQ(saved["EQHzValueInfo"][1][9]["value"].asInt(), 0);
    EXPECT_EQ(saved["CustomEQNameInfo"], Json::Value(Json::arrayValue));
    EXPECT_FALSE(saved.isMember("CustomEQHzValueInfo"));
}

TEST(HeadsetProfileTest, PresetIndexesAreClampedOnRead)
{
    ProfileFolder folder;
    folder.WriteProfile(R"({"Device": [{"SystemSetStages": {"EqType": 40, "CustomEqSeletIndex": 77, "MicInValue": 55}}]})");
    CHs7719Profiledata store;
    folder.Load(store);
    const HeadsetSystemSettings settings = store.GetSystemSetStages();
    // An unknown equaliser type goes to the first built-in one, whereas the preset index 77 is cut
    // to the nearest valid one, the last. The microphone value 55 passes unchanged.
    EXPECT_EQ(settings.eqType, kFirstBuiltInEq);
    EXPECT_EQ(settings.customEqSelectIndex, kMaxCustomEqPresets - 1);
    EXPECT_EQ(settings.micInValue, 55);
}

}  // namespace
