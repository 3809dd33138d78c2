/*
 * Tests the base profile store: loading an entry, completing it from the default profile,
 * converting sections to records and saving them again. Much of it concerns files that are
 * damaged, locked or not writable, where the user's data must stay and the user is told once. When
 * a file could not be read, the store works on defaults in memory, and a later save merges the
 * edits onto the entry in the file. The last part follows a custom light effect from the light
 * mode through the light configuration to an effect file in the page's folder.
 */
#include "ProfileTestSupport.h"

#include "link/profile/CBasicProfiledata.h"
#include "link/profile/EntryMerge.h"
#include "link/profile/LightEffectFileName.h"
#include "link/profile/ProfileSaveNotice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The document is what a completed profile file holds, and the entry below is its first "Device"
// element, which a load returns.
const char kDefaultDocument[] = R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 2}}]})";
const char kDefaultEntry[] = R"({"LightInfo": {"SelectItem": 3, "Light": 2}})";

// A null file means that none is written, while an empty string means a file of zero bytes. The
// two differ: a missing file is created from the default, an empty one is set aside as damaged.
struct LoadCase {
    const char* what;
    const char* file;          // nullptr: no profile file
    const char* entry;         // the entry the load gives
    const char* fileAfter;     // the profile file afterwards
    bool damagedKeptAside;     // the original bytes moved to "profile.Json.damaged"
};

// Deeper than the JSON reader takes: the reader gives up by throwing.
std::string NestedTooDeep()
{
    // Opens 4000 nested objects around the number 1 and closes them again. The text is well-formed
    // JSON, so its depth alone makes the reader fail.
    std::string text = "{\"Device\": [";
    for (int i = 0; i < 4000; ++i)
        text += "{\"a\":";
    return text + "1" + std::string(4000, '}') + "]}";
}
// Must stay above kLoadCases: the table keeps a pointer into this string, and objects in one
// source file are initialised in the order of their definitions.
const std::string kNestedTooDeep = NestedTooDeep();

// A file is set aside when its text cannot be parsed, when its top level is not an object or when
// "Device" is not an array. An empty array or a first element of the wrong type is completed from
// the default in place, and other members such as "Other" stay.
const LoadCase kLoadCases[] = {
    {"no file", nullptr, kDefaultEntry, R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 2}}]})", false},
    {"empty Device array", R"({"Device": [], "Other": 1})", kDefaultEntry,
     R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 2}}], "Other": 1})", false},
    {"own entry", R"({"Device": [{"Speed": 1}], "Other": 1})", R"({"Speed": 1})",
     R"({"Device": [{"Speed": 1}], "Other": 1})", false},
    {"broken text", "{\"Device\": [{\"Speed\": 1}", kDefaultEntry, kDefaultDocument, true},
    {"empty file", "", kDefaultEntry, kDefaultDocument, true},
    {"not an object", "[1, 2]", kDefaultEntry, kDefaultDocument, true},
    {"Device not an array", R"({"Device": 5})", kDefaultEntry, kDefaultDocument, true},
    // A broken element is repaired where it is; the rest of the file is kept, nothing is set aside.
    {"entry not an object", R"({"Device": ["text"], "Other": 1})", kDefaultEntry,
     R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 2}}], "Other": 1})", false},
    {"another element not an object", R"({"Device": [{"Speed": 1}, 7, {"Speed": 2}]})", R"({"Speed": 1})",
     R"({"Device": [{"Speed": 1}, 7, {"Speed": 2}]})", false},
    {"nested too deep", kNestedTooDeep.c_str(), kDefaultEntry, kDefaultDocument, true},
    {"saved with a byte-order mark", "\xEF\xBB\xBF{\"Device\": [{\"Speed\": 1}], \"Other\": 1}", R"({"Speed": 1})",
     R"({"Device": [{"Speed": 1}], "Other": 1})", false},
};

TEST(ProfileStoreTest, LoadTakesTheFileEntryOrCompletesItFromTheDefault)
{
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, so a ".damaged" file from an earlier case cannot
        // satisfy the check.
        ProfileFolder folder;
        folder.WriteDefault(kDefaultDocument);
        if (c.file != nullptr)
            folder.WriteProfile(c.file);

        CBasicProfiledata store;
        EXPECT_EQ(folder.Load(store), ParseJson(c.entry));
        EXPECT_EQ(ReadBack(folder.ProfilePath()), ParseJson(c.fileAfter));
        const std::wstring aside = folder.ProfilePath() + L".damaged";
        EXPECT_EQ(FileExists(aside), c.damagedKeptAside);
        if (c.damagedKeptAside) {
            // The raw bytes are compared, since the point of setting the file aside is that
            // nothing in it is lost.
            EXPECT_EQ(ReadRawFile(aside), c.file);
        }
    }
}

TEST(ProfileStoreTest, EachDamagedFileIsKeptUnderItsOwnName)
{
    ProfileFolder folder;
    folder.WriteDefault(kDefaultDocument);
    // The plain name is already taken, so the next damaged file must get the suffix "-2" and the
    // one after it "-3", with the first left as it was.
    ASSERT_TRUE(WriteRawFile(folder.ProfilePath() + L".damaged", "first"));
    folder.WriteProfile("second {");

    CBasicProfiledata store;
    folder.Load(store);
    EXPECT_EQ(ReadRawFile(folder.ProfilePath() + L".damaged"), "first");
    EXPECT_EQ(ReadRawFile(folder.ProfilePath() + L".damaged-2"), "second {");

    // A save over a file damaged meanwhile keeps that one too.
    folder.WriteProfile("third {");
    EXPECT_TRUE(store.SaveProfile());
    EXPECT_EQ(ReadRawFile(folder.ProfilePath() + L".damaged-3"), "third {");
    // The store still held the default entry from the load, so that is what the save writes once
    // the damaged file has been moved away.
    EXPECT_EQ(ReadBack(folder.ProfilePath()), ParseJson(kDefaultDocument));
}

// Records what the store tells the user.
class RecordingNotifier : public IProfileSaveNotifier {
public:
    // Registers itself for its own lifetime and clears the registration at the end, so a later
    // test does not call a destroyed object. Create it before the stores whose messages it should
    // record.
    RecordingNotifier() { SetProfileSaveNotifier(this); }
    ~RecordingNotifier() override { SetProfileSaveNotifier(nullptr); }
    void ProfileCannotBeSaved(const std::wstring& path) override { told.push_back(path); }
    std::vector<std::wstring> told;
};

// Opens the file with share mode 0, so other attempts to open it fail until the handle is closed.
// Unlike the Win32 function of the same name it takes a path, and the caller has to close the
// returned handle. The file must exist already.
HANDLE LockFile(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(ProfileStoreTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    RecordingNotifier notifier;
    ProfileFolder folder;
    folder.WriteDefault(kDefaultDocument);
    const std::string userFile = R"({"Device": [{"Speed": 4}]})";
    folder.WriteProfile(userFile);

    CBasicProfiledata store;
    // Locked before the load, so the store meets a file that exists but cannot be read, which is
    // different from a missing one.
    HANDLE lock = LockFile(folder.ProfilePath());
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The page still gets settings to show: the defaults, in memory only.
    EXPECT_EQ(folder.Load(store), ParseJson(kDefaultEntry));

    // While the file cannot be read, saving that stand-in would put defaults over the user's profile.
    LightInfo info{};
    info.mode = 7;
    store.SetLightInfo(info);
    // Saved twice while locked, so that the count below can show a single message for repeated
    // failures.
    EXPECT_FALSE(store.SaveProfile());
    EXPECT_FALSE(store.SaveProfile());
    CloseHandle(lock);
    // The bytes must be exactly the user's, with no reformatting.
    EXPECT_EQ(ReadRawFile(folder.ProfilePath()), userFile);
    // A file that cannot be opened is not a damaged one, so it must not be moved aside.
    EXPECT_FALSE(FileExists(folder.ProfilePath() + L".damaged"));
    ASSERT_EQ(notifier.told.size(), 1u) << "told once, not at every edit";
    EXPECT_EQ(notifier.told[0], folder.ProfilePath());

    // Once the file reads again, the next save tries it: the edit reaches the file's own entry, whose other
    // sections stay.
    EXPECT_TRUE(store.SaveProfile());
    const Json::Value saved = ReadBack(folder.ProfilePath())["Device"][0];
    EXPECT_EQ(saved["Speed"].asInt(), 4);
    EXPECT_EQ(saved["LightInfo"]["SelectItem"].asInt(), 7);
    EXPECT_EQ(store.GetLightInfo().mode, 7);

    // A later failure is told again.
    lock = LockFile(folder.ProfilePath());
    // The successful save in between ends the first run of failures, so this one counts as new and
    // brings the messages to two.
    EXPECT_FALSE(store.SaveProfile());
    CloseHandle(lock);
    EXPECT_EQ(notifier.told.size(), 2u);
}

TEST(ProfileStoreTest, EditsOnAStandInMergeOntoTheStoredEntry)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{"LightInfo": {"SelectItem": 3, "Light": 2}, "KeyList": [{"Assignment": 1}]}]})");
    folder.WriteProfile(R"({"Device": [{"LightInfo": {"SelectItem": 9, "Light": 4, "Red": 200},
                                        "KeyList": [{"Assignment": 5, "DefaultAssignment": 1}]}], "Other": true})");
    CBasicProfiledata store;
    HANDLE lock = LockFile(folder.ProfilePath());
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The load happens under the lock and takes the defaults. The lock is released before the
    // edit, so the save can read the stored entry and merge onto it.
    folder.Load(store);
    CloseHandle(lock);

    LightInfo info = store.GetLightInfo();  // the stand-in's: mode 3, brightness 2
    info.brightness = 1;
    store.SetLightInfo(info);
    ASSERT_TRUE(store.SaveProfile());

    const Json::Value file = ReadBack(folder.ProfilePath());
    EXPECT_TRUE(file["Other"].asBool());
    const Json::Value& entry = file["Device"][0];
    EXPECT_EQ(entry["LightInfo"]["Light"].asInt(), 1) << "the user's edit";
    EXPECT_EQ(entry["LightInfo"]["SelectItem"].asInt(), 9) << "untouched by the edit: the stored value stays";
    EXPECT_EQ(entry["LightInfo"]["Red"].asInt(), 200);
    EXPECT_EQ(entry["KeyList"][0]["Assignment"].asInt(), 5);
}

TEST(EntryMergeTest, OnlyWhatTheEditChangedReplacesTheStoredValue)
{
    // A three-way merge: base is the entry before the edit, edited the entry after it, stored what
    // the file holds now. In "one member edited", x went from 1 to 5 and replaces the stored 9,
    // while y is 1 in both and leaves the stored 9. Arrays of equal length are merged element by
    // element, and a changed length replaces the whole array. A member that base lacks and edited
    // holds as 0 or false does not override a stored value.
    const struct {
        const char* what;
        const char* base;
        const char* edited;
        const char* stored;
        const char* merged;
    } cases[] = {
        {"nothing edited", R"({"A": {"x": 1}})", R"({"A": {"x": 1}})", R"({"A": {"x": 9}, "B": 2})",
         R"({"A": {"x": 9}, "B": 2})"},
        {"one member edited", R"({"A": {"x": 1, "y": 1}})", R"({"A": {"x": 5, "y": 1}})", R"({"A": {"x": 9, "y": 9}})",
         R"({"A": {"x": 5, "y": 9}})"},
        {"section created", R"({})", R"({"N": {"v": 1}})", R"({"A": 3})", R"({"A": 3, "N": {"v": 1}})"},
        {"array element edited", R"({"L": [{"v": 0}, {"v": 0}]})", R"({"L": [{"v": 0}, {"v": 4}]})",
         R"({"L": [{"v": 7}, {"v": 7}, {"v": 7}]})", R"({"L": [{"v": 7}, {"v": 4}, {"v": 7}]})"},
        {"array replaced by a shorter one", R"({"L": [1, 2, 3]})", R"({"L": [5]})", R"({"L": [1, 2, 3, 4]})",
         R"({"L": [5]})"},
        {"stored of another type", R"({"A": {"x": 1}})", R"({"A": {"x": 2}})", R"({"A": 7})", R"({"A": {"x": 2}})"},
        {"missing member written back as 0", R"({"A": {"x": 1}})", R"({"A": {"x": 1, "r": 0, "f": false}})",
         R"({"A": {"x": 1, "r": 200, "f": true}})", R"({"A": {"x": 1, "r": 200, "f": true}})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeEdits(ParseJson(c.base), ParseJson(c.edited), ParseJson(c.stored)), ParseJson(c.merged))
            << c.what;
}

TEST(ProfileStoreTest, WritesThatFailAreToldOnceAndRelativePathsAreNeverWritten)
{
    RecordingNotifier notifier;
    ProfileFolder folder;
    folder.WriteDefault(kDefaultDocument);

    // A profile path without its folder (the per-user folder could not be found) lands nowhere.
    CBasicProfiledata relative;
    relative.SetDefaultProfilePath(folder.DefaultPath().c_str());
    // Without a folder the path would land in the process's current directory, so the store must
    // refuse it. The load still returns the defaults, so there are settings to show.
    relative.SetProfilePath(L"relative-profile.Json");
    EXPECT_EQ(relative.LoadProfile(L"relative-profile.Json"), ParseJson(kDefaultEntry));
    EXPECT_FALSE(FileExists(L"relative-profile.Json"));
    EXPECT_FALSE(relative.SaveProfile());
    EXPECT_FALSE(FileExists(L"relative-profile.Json"));
    // The load and the failed save together give one message.
    EXPECT_EQ(notifier.told.size(), 1u);

    // A profile whose file cannot be replaced (held open without delete sharing) fails visibly, once.
    CBasicProfiledata store;
    // No profile file exists yet, so this load creates it from the default. The open below needs
    // it, since OPEN_EXISTING fails on a missing file.
    folder.Load(store);
    // Read sharing lets the store read the file but neither write nor replace it. This is the
    // failure at the writing step, unlike LockFile, which blocks reading as well.
    HANDLE holder = CreateFileW(folder.ProfilePath().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    LightInfo info{};
    info.mode = 5;
    store.SetLightInfo(info);
    EXPECT_FALSE(store.SaveProfile());
    EXPECT_FALSE(store.SaveProfile());
    // One message came from the relative path and one from this store, although it failed twice.
    EXPECT_EQ(notifier.told.size(), 2u);
    // A save that cannot replace the file must not leave its temporary file behind.
    EXPECT_FALSE(FileExists(folder.ProfilePath() + L".tmp"));
    CloseHandle(holder);
    EXPECT_TRUE(store.SaveProfile()) << "the edit is kept in memory and saved once the file can be written";
    EXPECT_EQ(ReadBack(folder.ProfilePath())["Device"][0]["LightInfo"]["SelectItem"].asInt(), 5);
}

TEST(ProfileStoreTest, WithoutADefaultNothingIsWritten)
{
    ProfileFolder folder;
    // Neither a profile nor a default exists. The load gives null, the getters answer with zeros
    // and empty lists, and no file is created.
    CBasicProfiledata store;
    EXPECT_TRUE(folder.Load(store).isNull());
    EXPECT_FALSE(FileExists(folder.ProfilePath()));
    EXPECT_EQ(store.GetLightInfo().mode, 0);
    EXPECT_TRUE(store.GetKeyList().empty());
}

TEST(ProfileStoreTest, WriteProfileEntryKeepsTheRestOfTheFile)
{
    ProfileFolder folder;
    folder.WriteProfile(R"({"Device": [{"A": 1}, {"B": 2}], "profilename": "Work"})");
    CBasicProfiledata store;
    // The store has loaded nothing here; the path given is all it needs. The first entry is
    // replaced as a whole, so "A" disappears, while the second entry and "profilename" stay.
    EXPECT_TRUE(store.WriteProfileEntry(ParseJson(R"({"C": 3})"), folder.ProfilePath().c_str()));
    EXPECT_EQ(ReadBack(folder.ProfilePath()),
              ParseJson(R"({"Device": [{"C": 3}, {"B": 2}], "profilename": "Work"})"));

    // The second entry edits another profile file of the device the same way.
    const std::wstring other = folder.File(L"other.Json");
    ASSERT_TRUE(WriteRawFile(other, R"({"Device": [{"KeyList": [{"Assignment": 1, "DefaultAssignment": 2}]}]})"));
    store.LoadOtherProfile(other.c_str());
    std::vector<KeyAssignmentEntry> keys = store.GetOtherKeyList();
    ASSERT_EQ(keys.size(), 1u);
    // Puts the key back on its default function, which turns the stored "Assignment" from 1 into
    // 2.
    keys[0].current = keys[0].defaultFunction;
    store.SetOtherKeyList(keys);
    EXPECT_TRUE(store.SaveOtherProfile(other.c_str()));
    EXPECT_EQ(ReadBack(other), ParseJson(R"({"Device": [{"KeyList": [{"Assignment": 2, "DefaultAssignment": 2}]}]})"));
}

TEST(ProfileStoreTest, BaseSectionsSurviveSaveAndLoad)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{"KeyList": [{"Assignment": 1, "DefaultAssignment": 1},
                                                      {"Assignment": 2, "DefaultAssignment": 2}]}]})");
    CBasicProfiledata store;
    folder.Load(store);

    // Neighbouring fields mostly differ in value to show up exchanged ones. The three bytes in the
    // inner braces have no place in the file and are expected back as zeros.
    const LightInfo light = {5, 3, 1, 1, 1, 10, 20, 30, {7, 8, 9}, 2, 4, 6};
    const AudioLightInfo audio = {2, 1, 2, 3, 4, 5, 6, 1, 0};
    std::vector<KeyAssignmentEntry> keys = store.GetKeyList();
    // An assignment is stored as one number, type << 16 | code << 8 | low byte of the parameter.
    // Here that is 0x200415, so the parameter 0x0115 comes back as 0x15.
    keys[1].current = {1, 0x20, 0x04, 0x0115};
    store.SetLightInfo(light);
    store.SetAudioLightInfo(audio);
    store.SetKeyList(keys);
    ASSERT_TRUE(store.SaveProfile());

    CBasicProfiledata reloaded;
    folder.Load(reloaded);
    LightInfo expectedLight = light;
    std::memset(expectedLight.unstored, 0, sizeof(expectedLight.unstored));  // never stored
    const LightInfo gotLight = reloaded.GetLightInfo();
    EXPECT_EQ(std::memcmp(&gotLight, &expectedLight, sizeof(LightInfo)), 0);
    const AudioLightInfo gotAudio = reloaded.GetAudioLightInfo();
    EXPECT_EQ(std::memcmp(&gotAudio, &audio, sizeof(AudioLightInfo)), 0);

    const std::vector<KeyAssignmentEntry> gotKeys = reloaded.GetKeyList();
    ASSERT_EQ(gotKeys.size(), 2u);
    EXPECT_EQ(gotKeys[1].current.type, 0x20);
    EXPECT_EQ(gotKeys[1].current.code, 0x04);
    EXPECT_EQ(gotKeys[1].current.parameter, 0x15);  // only the low byte is kept
    EXPECT_EQ(gotKeys[1].current.keyIndex, 1);
    // The default function must still be the 2 from the default profile, since saving a key list
    // changes assignments alone.
    EXPECT_EQ(gotKeys[1].defaultFunction.parameter, 2);  // "DefaultAssignment" is never written
}

TEST(ProfileStoreTest, SetKeyListCreatesAssignmentsOnly)
{
    ProfileFolder folder;
    folder.WriteDefault(R"({"Device": [{}]})");
    CBasicProfiledata store;
    folder.Load(store);
    store.SetKeyList({{{0, 0x10, 0x01, 0}, {0, 0x10, 0x01, 0}}});
    ASSERT_TRUE(store.SaveProfile());
    // 1048832 is 0x100100: type 0x10, code 0x01, parameter 0. No "DefaultAssignment" appears,
    // although the key passed in had a default function.
    EXPECT_EQ(ReadBack(folder.ProfilePath()), ParseJson(R"({"Device": [{"KeyList": [{"Assignment": 1048832}]}]})"));
}

TEST(ProfileStoreTest, SectionsConvertToTheirRecords)
{
    ProfileFolder folder;
    folder.WriteProfile(R"({"Device": [{
        "AudioLightInfo": {"7ColorFlags": 5, "ColorTypeFlags": 1, "FgColorR": 9},
        "KeyList": [{"Assignment": 2098197, "DefaultAssignment": 1048832}],
        "LightList": [null, {"LEDREGMode": 2, "LEDBrightness": 3, "LEDSpeed": 1, "LEDDirection": 7,
                             "LEDMultiColor": true, "red": 1, "green": 2, "blue": 3}]}]})");
    CBasicProfiledata store;
    folder.Load(store);

    const AudioLightInfo audio = store.GetAudioLightInfo();
    // The file holds 5, but the field is a flag, so it is read as 1.
    EXPECT_EQ(audio.sevenColor, 1);
    EXPECT_EQ(audio.colorTypeFlag, 1);
    EXPECT_EQ(audio.fgRed, 9);

    const std::vector<KeyAssignmentEntry> keys = store.GetKeyList();
    ASSERT_EQ(keys.size(), 1u);  // (0x20 << 16) | (0x04 << 8) | 0x15
    EXPECT_EQ(keys[0].current.type, 0x20);
    EXPECT_EQ(keys[0].current.code, 0x04);
    EXPECT_EQ(keys[0].current.parameter, 0x15);
    // Equality takes in the type, the code and the low byte of the parameter. The key index 9 and
    // the high byte of 0x0100 make no difference.
    EXPECT_TRUE(KeyFunctionEquals(keys[0].defaultFunction, {9, 0x10, 0x01, 0x0100}));

    const std::vector<KeyLightState> leds = store.GetLightList();
    // The null element still gives a record, all zeros, so a record's position in the list stays
    // the same as in the file.
    ASSERT_EQ(leds.size(), 2u);
    const KeyLightState off{};
    EXPECT_EQ(std::memcmp(&leds[0], &off, sizeof(KeyLightState)), 0);
    // The direction 7 is reduced to the flag 1, and the inner zeros are unused bytes, which memcmp
    // compares too.
    const KeyLightState lit = {2, 3, 1, 1, 1, 1, 2, 3, {0, 0}, 1, {0, 0, 0}};
    EXPECT_EQ(std::memcmp(&leds[1], &lit, sizeof(KeyLightState)), 0);
}

// Numbers from a profile are outside input: indexes are clamped to their
// tables, and reading never adds anything to the entry.
TEST(ProfileStoreTest, NumbersFromTheFileAreClampedAndReadingChangesNothing)
{
    // Holds numbers above and below their ranges, a number written as text and elements of the
    // wrong type, one for each kind of correction checked below.
    const char* const entry = R"({
        "LightInfo": {"SelectItem": 900, "Light": 9, "Speed": -3, "Red": 300, "CustomGroup": 300, "Fx": "2"},
        "AudioLightInfo": {"AudioMode": 99, "BkColorR": -5},
        "LightList": [{"LEDBrightness": 12, "LEDSpeed": 255}, 17],
        "KeyList": "not a list"})";
    ProfileFolder folder;
    folder.WriteProfile(std::string("{\"Device\": [") + entry + "]}");
    CBasicProfiledata store;
    folder.Load(store);

    // Byte values are cut to 0 and 255, so 900 gives mode 255 and speed -3 gives 0. Brightness and
    // group stop at their own lower limits.
    const LightInfo light = store.GetLightInfo();
    EXPECT_EQ(light.mode, 255);
    EXPECT_EQ(light.brightness, kMaxBrightnessStep);
    EXPECT_EQ(light.speed, 0);
    EXPECT_EQ(light.red, 255);
    EXPECT_EQ(light.customGroup, kCustomLightGroupCount - 1);
    // The direction comes from "Fx", where the text "2" is read as a number.
    EXPECT_EQ(light.direction, 1);  // a flag: any non-zero value is forwards
    const AudioLightInfo audio = store.GetAudioLightInfo();
    EXPECT_EQ(audio.audioMode, kMaxAudioMode);
    EXPECT_EQ(audio.bkRed, 0);
    const std::vector<KeyLightState> leds = store.GetLightList();
    ASSERT_EQ(leds.size(), 2u);
    EXPECT_EQ(leds[0].brightness, kMaxBrightnessStep);
    EXPECT_EQ(leds[0].speed, kMaxSpeedStep);
    // The bare 17 in the list becomes a record that is switched off instead of being skipped.
    EXPECT_EQ(leds[1].enabled, 0);
    EXPECT_TRUE(store.GetKeyList().empty());
    EXPECT_TRUE(store.GetCustomLightEffect().empty());  // no light configuration loaded

    // The corrections exist in the returned records alone. After a save the file must still hold
    // 900, -3, the text "2" and the 17.
    ASSERT_TRUE(store.SaveProfile());
    EXPECT_EQ(ReadBack(folder.ProfilePath())["Device"][0], ParseJson(entry));
}

TEST(LightEffectFileNameTest, OnlyAPlainNameIsResolvedInTheGivenFolder)
{
    const std::wstring folder = L"C:\\data\\";
    struct Case {
        const wchar_t* guid;
        const wchar_t* path;  // empty: refused
    };
    // Refused are path separators, colons, wildcards and control characters, as well as a trailing
    // dot or space, which Windows drops so that another file would be named. Device names such as
    // CON are refused in either case and with an extension. "console" merely begins like one and
    // is accepted.
    const Case cases[] = {
        {L"2024_03_07_09_05_01_042", L"C:\\data\\2024_03_07_09_05_01_042.light"},
        {L"my effect", L"C:\\data\\my effect.light"},
        {L"", L""},
        {L".", L""},
        {L"..", L""},
        {L"..\\secret", L""},
        {L"../secret", L""},
        {L"sub\\fx", L""},
        {L"C:fx", L""},
        {L"\\\\server\\share\\fx", L""},
        {L"fx:stream", L""},
        {L"fx*", L""},
        {L"fx\n", L""},
        {L"fx.", L""},
        {L"fx ", L""},
        {L"CON", L""},
        {L"nul.txt", L""},
        {L"com1", L""},
        {L"console", L"C:\\data\\console.light"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveLightEffectFile(folder, c.guid), std::wstring(c.path)) << ::testing::PrintToString(std::wstring(c.guid));
    // Without a folder there is nothing to resolve against, and a name of 300 characters is too
    // long; both give an empty path.
    EXPECT_EQ(ResolveLightEffectFile(L"", L"fx"), L"");
    EXPECT_EQ(ResolveLightEffectFile(folder, std::wstring(300, L'a')), L"");
}

// Two effect files share the name fx.light: three steps in the root folder, two in the page's
// folder. The number of steps thus tells which of them was read.
class CustomEffectTest : public ::testing::Test {
protected:
    CustomEffectTest()
    {
        // The page's data folder sits below the temporary folder, so a Guid
        // climbing out of it would find an effect file one level up.
        m_page = m_root.File(L"page\\");
        CreateDirectoryW(m_page.c_str(), nullptr);
        WriteEffect(m_root.File(L"fx.light"), 3);
        WriteEffect(m_page + L"fx.light", 2);
    }
    ~CustomEffectTest() override
    {
        // RemoveDirectoryW removes only empty folders, so the files go first. Deleting one that a
        // test did not create simply fails and is ignored.
        for (const wchar_t* name : {L"fx.light", L"light.config", L"profile.Json"})
            DeleteFileW((m_page + name).c_str());
        RemoveDirectoryW(m_page.c_str());
    }

    // Writes an effect file with the given number of equal steps. The brightness 9 is above the
    // allowed maximum on purpose, so that reading has to reduce it.
    static void WriteEffect(const std::wstring& path, int steps)
    {
        std::string list;
        for (int i = 0; i < steps; ++i) {
            list += std::string(i ? "," : "") +
                    R"({"LEDREGMode": 4, "LEDBrightness": 9, "LEDSpeed": 2, "LEDDirection": 1, "LEDMultiColor": 1,
                        "red": 10, "green": 20, "blue": 30, "Time": 1000, "Cyle": 5})";
        }
        ASSERT_TRUE(WriteRawFile(path, "{\"LEDEffectList\": [" + list + "]}"));
    }

    // Steps of the effect that light mode 1 names by guid.
    std::vector<LightEffectStep> EffectNamed(const std::string& guidJson)
    {
        const std::wstring config = m_page + L"light.config";
        // The Guid is inserted as raw JSON, so a test can also pass a number or null. It stands at
        // index 1 of the inner list, which the "SelectItem" 1 of the profile below selects.
        EXPECT_TRUE(WriteRawFile(config, R"({"LightInfo": [[{"Guid": "unused"}, {"Guid": )" + guidJson + "}]]}"));
        const std::wstring profile = m_page + L"profile.Json";
        EXPECT_TRUE(WriteRawFile(profile, R"({"Device": [{"LightInfo": {"SelectItem": 1}}]})"));
        CBasicProfiledata store;
        store.LoadProfile(profile.c_str());
        store.GetLightInfo();
        store.SetLightConfigPath(config.c_str());
        store.LoadLightConfig(store.GetLightConfigPath().c_str());
        return store.GetCustomLightEffect();
    }

    TempFolder m_root;
    std::wstring m_page;
};

TEST_F(CustomEffectTest, TheGuidNamesAFileInThePagesOwnFolder)
{
    const std::vector<LightEffectStep> steps = EffectNamed("\"fx\"");
    // Two steps mean the file in the page's folder was read, not the one above it.
    ASSERT_EQ(steps.size(), 2u);
    const LightEffectStep expected = {4, kMaxBrightnessStep, 2, 1, 1, 10, 20, 30, {0}, 1000, 5};
    EXPECT_EQ(std::memcmp(&steps[0], &expected, sizeof(LightEffectStep)), 0);
}

TEST_F(CustomEffectTest, AGuidThatIsNotAPlainNameOrNamesNoFileGivesNoEffect)
{
    // Both forms of "..", with the backslash escaped for JSON, would reach the three-step file one
    // level up if they were followed. The last two values are not strings at all.
    for (const char* guid : {R"("..\\fx")", R"("../fx")", R"("missing")", "5", "null"}) {
        SCOPED_TRACE(guid);
        EXPECT_TRUE(EffectNamed(guid).empty());
    }
}

}  // namespace
