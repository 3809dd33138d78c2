/*
 * Loads the shipped default profile of each model through the store class that fits its device
 * kind. Every pass uses a fresh temporary folder without a profile file, so the store has to build
 * one from the defaults. The new file is compared with the shipped one and then read through the
 * store's getters. The shipped files are found through an environment variable, which must be set
 * before the tests run.
 */
#include "ProfileTestSupport.h"

#include "link/ModelTables.h"
#include "link/profile/CHs7719Profiledata.h"
#include "link/profile/CKeyboardProfiledata.h"
#include "link/profile/CMouseProfiledata.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ShippedDefaultProfile(int model)
{
    wchar_t dist[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_DIST_DIR", dist, MAX_PATH);
    return std::wstring(dist) + L"\\DefaultData\\" + DeviceOptionTable[model].modelName + L".Json";
}

// Every model's default profile, as shipped, completes a new profile file
// with the sections of its device family.
TEST(DefaultProfileTest, EveryModelStartsFromACompleteDefaultProfile)
{
    for (int model = 0; model < kModelCount; ++model) {
        SCOPED_TRACE(model);
        const std::wstring defaults = ShippedDefaultProfile(model);
        // Exactly one entry is required because the comparisons below look at element 0 alone.
        ASSERT_EQ(ReadJsonFile(defaults.c_str())["Device"].size(), 1u);
        TempFolder folder;
        const std::wstring profile = folder.File(L"new.Json");
        const int kind = DeviceOptionTable[model].deviceKind;
        const int keyCount = DeviceLayoutTable[model].keyCount;

        CMouseProfiledata mouse;
        CKeyboardProfiledata keyboard;
        CHs7719Profiledata headset;
        CBasicProfiledata pad;
        // Kinds 2, 1 and 7 have their own store class; other kinds use the base class. The shared
        // checks go through the base reference, while the kind-specific ones below use the derived
        // object that it refers to.
        CBasicProfiledata& store = kind == 2 ? static_cast<CBasicProfiledata&>(mouse)
                                   : kind == 1 ? keyboard
                                   : kind == 7 ? headset
                                               : pad;
        store.SetDefaultProfilePath(defaults.c_str());
        EXPECT_TRUE(store.LoadProfile(profile.c_str()).isObject());
        EXPECT_EQ(ReadJsonFile(profile.c_str())["Device"][0], ReadJsonFile(defaults.c_str())["Device"][0]);

        const Json::Value entry = ReadJsonFile(profile.c_str())["Device"][0];
        for (const char* section : {"LightInfo", "AudioLightInfo", "LightList", "KeyList"})
            EXPECT_TRUE(entry.isMember(section)) << section;
        EXPECT_EQ(store.GetKeyList().size(), static_cast<size_t>(keyCount));
        // A new profile starts with each key on its default function.
        for (const KeyAssignmentEntry& key : store.GetKeyList())
            EXPECT_TRUE(KeyFunctionEquals(key.current, key.defaultFunction));

        if (kind == 2) {
            const std::vector<DpiStage> stages = mouse.GetDpiStages();
            EXPECT_FALSE(stages.empty());
            EXPECT_LT(mouse.GetActiveDpiStage(), static_cast<int>(stages.size()));
            EXPECT_TRUE(entry.isMember("SystemStages") && entry.isMember("ReportStages"));
        } else if (kind == 1) {
            EXPECT_EQ(keyboard.GetSystemStages().repeatDelay, 1);
            EXPECT_TRUE(entry.isMember("CustomLightMode"));
        } else if (kind == 7) {
            // These are values from the shipped file, so changing the headset defaults means
            // changing them here too.
            EXPECT_EQ(headset.GetSystemSetStages().eqType, 5);
            EXPECT_EQ(headset.GetEqBandValues(12)[9], 15);
            EXPECT_TRUE(headset.GetCustomEqNames().empty());
        }
    }
}

}  // namespace
