/*
 * Puts a user's JSON file into each of five states, such as missing, locked or damaged, and checks
 * what reading, writing and updating it do. A FaultyFile sets up the state and
 * RecordingFileNotices collects what the user would be told. The tests then compare the result,
 * the file's content and the number of notices. A failed save is remembered between calls, so the
 * tests that end on a failure record a save before they finish.
 */
#include "TempFolder.h"
#include "UserFileFaults.h"

#include "link/JsonFile.h"
#include "link/UserJsonFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char kGood[] = "{\"keep\": 1, \"section\": {\"a\": 1}}";
// Valid JSON, but an array where the callers expect an object, so it gets past the parser and
// fails on its shape alone.
const char kWrongShape[] = "[5, \"x\", null]";

// The rule's three entries, each in every state of the file: what survives and what the user hears.
struct Expectation {
    FileFault fault;
    bool written;  // the call wrote the file
    // Number of notices expected about a damaged original being kept aside before the new content
    // is written.
    int keptAside;
};

TEST(UserJsonFileTest, EveryStateOfTheFileUnderEveryEntry)
{
    const Expectation rows[] = {
        {FileFault::Missing, true, 0},  {FileFault::Locked, false, 0},   {FileFault::NotJson, true, 1},
        {FileFault::WrongShape, true, 1}, {FileFault::ReadOnly, false, 0},
    };
    Json::Value replacement(Json::objectValue);
    replacement["new"] = 2;
    const auto write = [&](const wchar_t* path) { return WriteUserJsonFile(path, replacement); };
    const auto update = [](const wchar_t* path) {
        return UpdateUserJsonFile(path, [](Json::Value& document) { document["new"] = 2; });
    };
    // The two lambdas have different types; std::function gives both pairs one type, so a single
    // loop can run them.
    for (const auto& action : {std::make_pair("write", std::function<bool(const wchar_t*)>(write)),
                               std::make_pair("update", std::function<bool(const wchar_t*)>(update))}) {
        for (const Expectation& row : rows) {
            SCOPED_TRACE(std::string(action.first) + ", " + FaultName(row.fault));
            // A new folder for each row, so no file or damaged copy from an earlier row can affect
            // the next.
            TempFolder folder;
            RecordingFileNotices notices;
            FaultyFile file(folder.File(L"Setting.json"), row.fault, kGood, kWrongShape);
            ASSERT_TRUE(file.Ready());
            bool saved = true;
            EXPECT_NO_THROW(saved = action.second(file.Path().c_str()));
            // The fault is lifted before the checks below open the file again.
            file.Release();
            EXPECT_EQ(row.written, saved);
            EXPECT_TRUE(file.OriginalBytesKept());
            EXPECT_EQ(static_cast<size_t>(row.keptAside), notices.keptAside.size());
            EXPECT_EQ(row.written ? 0u : 1u, notices.notSaved.size()) << "told exactly once when not saved";
            if (row.written) {
                EXPECT_EQ(2, ReadJsonFile(file.Path().c_str())["new"].asInt());
            }
        }
    }
}

TEST(UserJsonFileTest, ReadTellsTheStateAndKeepsADamagedFileAside)
{
    TempFolder folder;
    RecordingFileNotices notices;
    // isObject has to come first: looking up a member by name in an array or a number is an error
    // in JsonCpp.
    const JsonShape hasSection = [](const Json::Value& v) { return v.isObject() && v["section"].isObject(); };
    for (FileFault fault : kAllFileFaults) {
        SCOPED_TRACE(FaultName(fault));
        notices.Clear();
        FaultyFile file(folder.File(L"palette.config"), fault, kGood, "{\"section\": 5}");
        ASSERT_TRUE(file.Ready());
        UserJsonDocument document;
        EXPECT_NO_THROW(document = ReadUserJsonFile(file.Path().c_str(), hasSection));
        file.Release();
        // Indexed by the numeric value of the fault, so the order must follow the FileFault
        // enumerators. A read-only file still reads as Ok, although saving to it fails above.
        const UserFileState expected[] = {UserFileState::Missing, UserFileState::LeftAlone, UserFileState::KeptAside,
                                          UserFileState::KeptAside, UserFileState::Ok};
        EXPECT_EQ(expected[static_cast<int>(fault)], document.state);
        EXPECT_EQ(document.state == UserFileState::Ok, !document.value.isNull());
        EXPECT_EQ(document.state == UserFileState::KeptAside ? 1u : 0u, notices.keptAside.size());
        EXPECT_TRUE(notices.notSaved.empty()) << "reading saves nothing, so there is nothing to tell";
        EXPECT_TRUE(file.OriginalBytesKept());
        // All rounds use the same folder and file name, so the copy kept for NotJson has to go
        // before WrongShape makes its own.
        DeleteFileW((file.Path() + L".damaged").c_str());
    }
}

TEST(UserJsonFileTest, UpdateKeepsTheFilesOtherMembers)
{
    TempFolder folder;
    const std::wstring path = folder.File(L"AudioFile.json");
    ASSERT_TRUE(WriteRawFile(path, kGood));
    // The callback edits the parsed document in place, so "keep" and "a" survive beside the new
    // "b".
    EXPECT_TRUE(UpdateUserJsonFile(path.c_str(), [](Json::Value& document) { document["section"]["b"] = 2; }));
    const Json::Value stored = ReadJsonFile(path.c_str());
    EXPECT_EQ(1, stored["keep"].asInt());
    EXPECT_EQ(1, stored["section"]["a"].asInt());
    EXPECT_EQ(2, stored["section"]["b"].asInt());
}

// A file that stays locked raises one box, not one at every edit; once a save works, the next failure is
// told again.
TEST(UserJsonFileTest, ARunOfFailuresIsToldOnce)
{
    TempFolder folder;
    RecordingFileNotices notices;
    const std::wstring path = folder.File(L"updatetime.config");
    const Json::Value value(Json::objectValue);
    {
        // The lock lasts until the end of this block, which lets the write after it succeed and
        // end the run of failures.
        FaultyFile file(path, FileFault::Locked, kGood, kWrongShape);
        ASSERT_TRUE(file.Ready());
        EXPECT_FALSE(WriteUserJsonFile(path.c_str(), value));
        EXPECT_FALSE(WriteUserJsonFile(path.c_str(), value));
    }
    EXPECT_EQ(1u, notices.notSaved.size());
    EXPECT_TRUE(WriteUserJsonFile(path.c_str(), value));
    {
        FaultyFile file(path, FileFault::Locked, kGood, kWrongShape);
        EXPECT_FALSE(WriteUserJsonFile(path.c_str(), value));
    }
    EXPECT_EQ(2u, notices.notSaved.size());
    // The last write failed, so a new run is still open; recording a save closes it for later
    // tests.
    NoteUserFileSaved(path.c_str(), true);
}

TEST(UserJsonFileTest, NoFolderMeansNothingIsWrittenAndTheUserIsTold)
{
    RecordingFileNotices notices;
    EXPECT_FALSE(WriteUserJsonFile(L"", Json::Value(Json::objectValue)));
    EXPECT_EQ(1u, notices.notSaved.size());
    // Ends the run of failures for this path too, so a later failure is told again.
    NoteUserFileSaved(L"", true);
}

}  // namespace
