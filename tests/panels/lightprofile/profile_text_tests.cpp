// Language texts with a value put in, and the names the profile panel gives new profiles.
#include "panels/PlaceholderText.h"
#include "panels/ProfileListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PlaceholderText, TheOneValueIsPutInAsPlainText)
{
    // The value is copied in as it stands, so the %d%n%s inside the path stays literal text. A
    // text with two placeholders gets the value in neither: both vanish, leaving "Two  and ". A
    // doubled %% becomes one percent sign, and a % that starts no placeholder stays.
    const struct {
        const wchar_t* text;
        const wchar_t* value;
        const wchar_t* shown;
    } cases[] = {
        {L"File %s was kept", L"C:\\a%d%n%s.ini", L"File C:\\a%d%n%s.ini was kept"},
        {L"Too many (%d)", L"7", L"Too many (7)"},
        {L"%ls!", L"x", L"x!"},
        {L"No value here", L"x", L"No value here"},
        {L"Two %s and %d", L"x", L"Two  and "},
        {L"100%% sure: %s", L"yes", L"100% sure: yes"},
        {L"A lone % sign %s", L"v", L"A lone % sign v"},
        {L"", L"v", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, FillPlaceholder(c.text, c.value)) << c.text;
}

TEST(ProfileNames, NewCopiedAndImportedProfilesTakeTheFirstFreeName)
{
    using namespace profile_list;
    EXPECT_EQ(L"profile3", NameForNewProfile({L"profile1", L"PROFILE2"}));
    // Names match regardless of case, and the lowest gap wins: Profile1 blocks 1, so 2 is taken
    // although 3 exists.
    EXPECT_EQ(L"profile2", NameForNewProfile({L"Profile1", L"profile3"}));
    EXPECT_EQ(L"profile1", NameForNewProfile({}));
    EXPECT_EQ(L"A copy copy", NameForCopy(L"A", {L"A", L"a COPY"}));
    EXPECT_EQ(L"A copy", NameForCopy(L"A", {L"A"}));
    EXPECT_EQ(L"Gaming", NameForImport(L"Gaming", {L"one"}));
    EXPECT_EQ(L"Gaming(1)", NameForImport(L"Gaming", {L"gaming"}));
    // Each retry extends the last candidate instead of replacing its number: Gaming(1) is taken,
    // so (2) is added after it.
    EXPECT_EQ(L"Gaming(1)(2)", NameForImport(L"Gaming", {L"Gaming", L"Gaming(1)"}));
}

}  // namespace
