// Choosing a profile on the keyboard and mouse pages: keys naming a macro that "macro.config" no longer lists
// get their default function back, in the page and in its profile; the device is not written.
#include "IntegrityRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace integrity;

void WriteMacroList(Rig& rig, const std::string& text) { WriteWholeFile(rig.Folder() + L"macro.config", text); }

constexpr char kTwoMacros[] = R"({"MacroInfo":[{"MacroName":"first"},{"MacroName":"second"}]})";

// Keys of the page: the user's key plays macro 1, the next one repeats macro 2, the one after plays macro 9.
struct MacroKeys {
    size_t listed, repeatedUnlisted, farUnlisted;
};

MacroKeys GiveKeysMacros(Rig& rig)
{
    const size_t first = rig.UserKey();
    const MacroKeys keys{first, first + 1, first + 2};
    std::vector<KeyAssignmentEntry> table = rig.Keys();
    table[keys.listed].current = {table[keys.listed].current.keyIndex, 0x70, 1, 1};
    table[keys.repeatedUnlisted].current = {table[keys.repeatedUnlisted].current.keyIndex, 0x71, 2, 3};
    table[keys.farUnlisted].current = {table[keys.farUnlisted].current.keyIndex, 0x70, 9, 1};
    rig.SetKeys(table);
    rig.Page().SaveProfile();
    return keys;
}

bool SameFunction(const KeyFunction& a, const KeyFunction& b)
{
    return a.type == b.type && a.code == b.code && a.parameter == b.parameter;
}

// A connected page whose keys play the macros of GiveKeysMacros, two of which the list names.
class StaleMacroKeysTest : public ::testing::TestWithParam<PageKind> {
protected:
    void SetUp() override
    {
        rig = std::make_unique<Rig>(GetParam(), false);
        ASSERT_TRUE(rig->Opened());
        rig->Page().OnConnected();
        WriteMacroList(*rig, kTwoMacros);
        keys = GiveKeysMacros(*rig);
    }

    std::unique_ptr<Rig> rig;
    MacroKeys keys{};
};

TEST_P(StaleMacroKeysTest, KeysOfMacrosNoLongerListedGetTheirDefaultBack)
{
    const Memory device = rig->Snapshot();

    rig->Page().ResetStaleMacroKeys();

    const std::vector<KeyAssignmentEntry> table = rig->Keys();
    EXPECT_EQ(0x70, table[keys.listed].current.type);
    EXPECT_EQ(1, table[keys.listed].current.code);
    for (size_t unlisted : {keys.repeatedUnlisted, keys.farUnlisted}) {
        SCOPED_TRACE(unlisted);
        EXPECT_TRUE(SameFunction(table[unlisted].defaultFunction, table[unlisted].current));
    }
    // The profile the main window saves next holds the same keys; the device is written by the main window.
    rig->Page().SaveProfile();
    const Json::Value list = rig->Entry()["KeyList"];
    EXPECT_EQ(0x700101, list[static_cast<Json::ArrayIndex>(keys.listed)]["Assignment"].asInt());
    EXPECT_EQ(list[static_cast<Json::ArrayIndex>(keys.farUnlisted)]["DefaultAssignment"],
              list[static_cast<Json::ArrayIndex>(keys.farUnlisted)]["Assignment"]);
    EXPECT_EQ(device, rig->Snapshot());
}

// A list that cannot be used says nothing about which macros are gone.
TEST_P(StaleMacroKeysTest, UnusableMacroListLeavesEveryMacroKey)
{
    const std::vector<KeyAssignmentEntry> before = rig->Keys();
    WriteMacroList(*rig, R"({"MacroInfo":[{"MacroName":)");

    rig->Page().ResetStaleMacroKeys();

    const std::vector<KeyAssignmentEntry> after = rig->Keys();
    for (size_t key : {keys.listed, keys.repeatedUnlisted, keys.farUnlisted})
        EXPECT_TRUE(SameFunction(before[key].current, after[key].current)) << key;
}

INSTANTIATE_TEST_SUITE_P(Pages, StaleMacroKeysTest, ::testing::Values(PageKind::Keyboard, PageKind::Mouse),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return NameOf(info.param); });

}  // namespace
