// The recorder tables (what a key or mouse event becomes, and the name an action is shown under) and the
// macro file helpers and the macro keys that follow a deleted macro, without a window.
#include "macro/MacroFiles.h"
#include "macro/MacroKeyNumbers.h"
#include "macro/RecorderTables.h"

#include "link/JsonFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Checks the macro helpers against small tables of cases: a scan code or mouse message goes in and
// the expected action, name, file result or key assignment is compared. Each test builds its own
// input and shares no fixture, so the tests can run in any order. The file tests get a path from
// TempFile, fill it through WriteBytes or WriteJsonFile, call the helper and look at its result or
// at the bytes on disk. They delete their files themselves at the end.
struct KeyCase {
    uint8_t scanCode;
    bool extended;
    bool found;
    int type;
    int button;
    const wchar_t* textKey;
};

TEST(RecorderTables, KeyEventsAreFoundByScanCodeAndExtendedFlag)
{
    // The scan code alone does not decide: 0x1D gives button 0x01 when plain and 0x10 when
    // extended, and 0x1C gives 0x28 or 0x58. Both halves of such a pair are listed so that a
    // lookup ignoring the flag fails.
    const KeyCase cases[] = {
        {0x1D, false, true, 9, 0x01, L"keyboard_key_LCtrl"},
        {0x1D, true, true, 9, 0x10, L"keyboard_key_RCtrl"},
        {0x36, true, true, 9, 0x20, L"keyboard_key_RShift"},
        {0x36, false, false, 0, 0, nullptr},  // right Shift reports itself as extended only
        {0x45, false, true, 10, 0x48, L"keyboard_key_Pause"},
        {0x45, true, true, 10, 0x53, L"keyboard_key_Num Lock"},
        {0x1C, false, true, 10, 0x28, L"keyboard_key_Enter"},
        {0x1C, true, true, 10, 0x58, L"keyboard_key_Num Enter"},
        {0x37, false, true, 10, 0x55, L"keyboard_key_Num *"},
        {0x37, true, true, 10, 0x46, L"keyboard_key_Print Scr"},
        {0x1E, false, true, 10, 0x04, L"keyboard_key_A"},
        {0x7F, false, false, 0, 0, nullptr},
    };
    for (const KeyCase& c : cases) {
        // A fresh action for each row keeps a result of an earlier row from passing for this one.
        MacroAction action;
        // The cast to int matters, as a uint8_t would be streamed as a character instead of a
        // number.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.scanCode) << " extended " << c.extended);
        // An assertion that ends the test here keeps the lines below from comparing an action the
        // lookup did not deliver.
        ASSERT_EQ(c.found, LookUpKeyAction(c.scanCode, c.extended, action));
        if (!c.found) continue;
        EXPECT_EQ(c.type, action.type);
        EXPECT_EQ(c.button, action.button);
        EXPECT_STREQ(c.textKey, action.textKey);
    }
}

// The X button number matters for messages 0x20B and 0x20C: 2 gives button 0x10, 1 gives 0x08, and
// 3 is not found. The other rows pass 0.
struct MouseCase {
    unsigned message;
    unsigned xButton;
    bool found;
    int button;
    bool down;
    const wchar_t* textKey;
};

TEST(RecorderTables, MouseEventsAreButtonsOnlyAndXButtonsAreToldApartByNumber)
{
    // Press and release of one button share the button value and the text key and differ in the
    // down flag alone, as 0x201 and 0x202 show.
    const MouseCase cases[] = {
        {0x201, 0, true, 0x01, true, L"mouse_key_left"},   {0x202, 0, true, 0x01, false, L"mouse_key_left"},
        {0x204, 0, true, 0x02, true, L"mouse_key_right"},  {0x208, 0, true, 0x04, false, L"mouse_key_middle"},
        {0x20B, 2, true, 0x10, true, L"mouse_key_forward"}, {0x20C, 2, true, 0x10, false, L"mouse_key_forward"},
        {0x20B, 1, true, 0x08, true, L"mouse_key_back"},   {0x20C, 1, true, 0x08, false, L"mouse_key_back"},
        {0x20B, 3, false, 0, false, nullptr},               {0x20A, 0, false, 0, false, nullptr},
        {0x200, 0, false, 0, false, nullptr},
    };
    for (const MouseCase& c : cases) {
        MacroAction action;
        SCOPED_TRACE(testing::Message() << std::hex << c.message << " X " << c.xButton);
        ASSERT_EQ(c.found, LookUpMouseAction(c.message, c.xButton, action));
        if (!c.found) continue;
        EXPECT_EQ(MacroActionType::kMouseButton, action.type);
        EXPECT_EQ(c.button, action.button);
        EXPECT_EQ(c.down, action.down);
        EXPECT_STREQ(c.textKey, action.textKey);
    }
}

TEST(RecorderTables, StoredActionsAreShownUnderTheirNames)
{
    // For types 4 and 5 the down flag picks the name: type 4 with button 30 is shown as left when
    // true and as right when false, type 5 with button 7 as up or down.
    struct Case {
        int type;
        int button;
        bool down;
        const wchar_t* textKey;
    };
    // Key rows use the type and button pairs that the scan code lookup yields, so 10 with 0x58 is
    // again Num Enter. An unknown button (0xEE), an unknown type (2) and a type 9 value without a
    // key of its own (0x03) have no name.
    const Case cases[] = {
        {10, 0x04, true, L"keyboard_key_A"},     {10, 0x58, false, L"keyboard_key_Num Enter"},
        {9, 0x10, true, L"keyboard_key_RCtrl"},  {1, 0x02, true, L"mouse_key_right"},
        {1, 0x08, false, L"mouse_key_back"},     {4, 30, true, L"mouse_move_to_left_text"},
        {4, 30, false, L"mouse_move_to_right_text"}, {5, 7, true, L"mouse_move_to_up_text"},
        {5, 7, false, L"mouse_move_to_down_text"},   {10, 0xEE, true, nullptr},
        {2, 1, true, nullptr},                   {9, 0x03, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << c.button);
        const wchar_t* key = ActionTextKey(c.type, c.button, c.down);
        if (c.textKey == nullptr) EXPECT_EQ(nullptr, key);
        else EXPECT_STREQ(c.textKey, key);
    }
}

TEST(MacroFiles, DelaysAreReadFromTheirLeadingDigitsAndShownWithinTheirRange)
{
    // A delay may be stored as text or as a number, and a null value reads as 0. Reading does not
    // limit it: 70000 comes back whole, and only ShownDelay brings it into range.
    EXPECT_EQ(70000, macro_files::DelayNumber(Json::Value("70000")));
    EXPECT_EQ(0, macro_files::DelayNumber(Json::Value(0)));
    EXPECT_EQ(0, macro_files::DelayNumber(Json::Value("0")));
    EXPECT_EQ(120, macro_files::DelayNumber(Json::Value(120)));
    EXPECT_EQ(0, macro_files::DelayNumber(Json::Value()));
    EXPECT_EQ(50, macro_files::LeadingNumber(L"50ms"));
    EXPECT_EQ(0, macro_files::LeadingNumber(L"ms"));
    // Entries at the same index of the two arrays belong together. Zero is raised to 1, while a
    // negative value goes to the upper end: -3 is shown as 65535, not as 1.
    const long stored[] = {0, 1, 50, 65534, 65535, 70000, -3};
    const int shown[] = {1, 1, 50, 65534, 65535, 65535, 65535};
    for (size_t i = 0; i < sizeof(stored) / sizeof(stored[0]); ++i)
        EXPECT_EQ(shown[i], macro_files::ShownDelay(stored[i])) << stored[i];
}

// The process id keeps test programs running side by side apart. Within one process the same name
// gives the same path, so each test uses suffixes of its own. GetTempPathW ends its result with a
// backslash, so none is added.
std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return std::wstring(temp) + L"kestro_macro_tables_" + std::to_wstring(GetCurrentProcessId()) + name;
}

// Binary mode matters, since text mode would turn CR LF into LF and hide what the copy test looks
// for. A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    if (FILE* file = _wfopen(path.c_str(), L"rb")) {
        char buffer[256];
        size_t read;
        while ((read = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, read);
        fclose(file);
    }
    return bytes;
}

// Replaces whatever the file held. A failed open is reported as a test failure but returns from
// this helper only, so the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

TEST(MacroFiles, CopiesEndEveryLineWithCrLf)
{
    const std::wstring from = TempFile(L"_from.mac");
    const std::wstring to = TempFile(L"_to.mac");
    // The input mixes line ends on purpose: the first line already has CR LF and must not get a
    // second CR, the other two have a bare LF and must gain one.
    WriteBytes(from, "{\r\n\"a\": 1\n}\n");
    ASSERT_TRUE(macro_files::CopyMacroFile(from, to));
    EXPECT_EQ("{\r\n\"a\": 1\r\n}\r\n", ReadBytes(to));
    // A source that is missing, is no JSON or is locked is not copied: the target keeps what it held.
    WriteBytes(from, "{ \"Events\": [");
    for (const std::wstring& source : {TempFile(L"_missing.mac"), from}) {
        EXPECT_FALSE(macro_files::CopyMacroFile(source, to));
        EXPECT_EQ("{\r\n\"a\": 1\r\n}\r\n", ReadBytes(to));
    }
    // The source is valid JSON again, so the lock is the only reason left for the copy to fail.
    WriteBytes(from, "{}");
    // Share mode 0 refuses every other open until the handle is closed, which has to happen before
    // the file can be deleted below.
    HANDLE locked = CreateFileW(from.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    EXPECT_FALSE(macro_files::CopyMacroFile(from, to));
    CloseHandle(locked);
    EXPECT_EQ("{\r\n\"a\": 1\r\n}\r\n", ReadBytes(to));
    DeleteFileW(from.c_str());
    DeleteFileW(to.c_str());
}

TEST(MacroFiles, ImportedFilesMustFitADevicesMacroAreaAndHoldOnlyActionsADeviceCanPlay)
{
    using macro_files::ImportCheck;
    const std::wstring path = TempFile(L"_import.mac");
    // Writes the given number of copies of one well-formed event, so that the count alone decides
    // the result. The write's success is returned for the caller to assert.
    auto withEvents = [&](size_t count) {
        Json::Value file;
        file["Events"] = Json::Value(Json::arrayValue);
        Json::Value event;
        event["Action"] = "down";
        event["Button"] = 4;
        event["Type"] = 10;
        event["Delay"] = "10";
        for (size_t i = 0; i < count; ++i) file["Events"].append(event);
        return WriteJsonFile(path.c_str(), file);
    };
    ASSERT_TRUE(withEvents(macro_files::kMaxMacroEvents));
    EXPECT_EQ(ImportCheck::Importable, macro_files::CheckImportedMacroFile(path).result);
    ASSERT_TRUE(withEvents(macro_files::kMaxMacroEvents + 1));
    EXPECT_EQ(ImportCheck::TooLong, macro_files::CheckImportedMacroFile(path).result);
    // One macro of that size alone fills the largest macro area a device reports.
    EXPECT_LE(16 + 2 + 4 + 4 * macro_files::kMaxMacroEvents, 255u * 128u);

    // A null event means the reported text is not compared, while an empty one must match exactly.
    // The report is the position counted from 1 followed by the event as compact JSON, with its
    // members in alphabetical order. In the row with type 300 the first event passes although it
    // has no Action, so the report starts with #2. A delay may be text or a number, but a button
    // given as text is refused.
    const struct {
        const char* text;
        ImportCheck::Result result;
        const wchar_t* event;
    } cases[] = {
        {"{\"MacroName\": \"x\"}", ImportCheck::Importable, L""},
        {"{\"Events\": [{\"Action\": \"up\", \"Type\": 5, \"Button\": 255, \"Delay\": 65535}]}", ImportCheck::Importable, L""},
        {"not json at all", ImportCheck::NotUsable, L""},
        {"[1, 2]", ImportCheck::NotUsable, L""},
        {"{\"Events\": 5}", ImportCheck::NotUsable, L""},
        {"{\"Events\": [1, 2]}", ImportCheck::EventOutOfFormat, L"#1 1"},
        {"{\"Events\": [{\"Type\": 10, \"Button\": 4, \"Delay\": \"1\"}, {\"Type\": 300, \"Button\": 4, \"Delay\": \"1\"}]}",
         ImportCheck::EventOutOfFormat, L"#2 {\"Button\":4,\"Delay\":\"1\",\"Type\":300}"},
        {"{\"Events\": [{\"Type\": 138, \"Button\": 4, \"Delay\": \"1\"}]}", ImportCheck::EventOutOfFormat, nullptr},
        {"{\"Events\": [{\"Type\": 1, \"Button\": 1000, \"Delay\": \"1\"}]}", ImportCheck::EventOutOfFormat, nullptr},
        {"{\"Events\": [{\"Type\": 1, \"Button\": 1, \"Delay\": \"-5\"}]}", ImportCheck::EventOutOfFormat, nullptr},
        {"{\"Events\": [{\"Type\": 1, \"Button\": 1, \"Delay\": 70000}]}", ImportCheck::EventOutOfFormat, nullptr},
        {"{\"Events\": [{\"Type\": 1, \"Button\": \"1\", \"Delay\": 7}]}", ImportCheck::EventOutOfFormat, nullptr},
        {"{\"Events\": [{\"Type\": 6, \"Button\": 1, \"Delay\": 7}]}", ImportCheck::EventOutOfFormat, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteBytes(path, c.text);
        const ImportCheck check = macro_files::CheckImportedMacroFile(path);
        EXPECT_EQ(c.result, check.result);
        if (c.event != nullptr) {
            EXPECT_EQ(c.event, check.event);
        }
    }
    DeleteFileW(path.c_str());
    // With the file just deleted, the same path now stands for a missing import, which gives the
    // same result as unreadable content.
    EXPECT_EQ(ImportCheck::NotUsable, macro_files::CheckImportedMacroFile(path).result);
}

TEST(MacroFiles, GuidsNameFilesOfTheMacroFolderOnly)
{
    EXPECT_EQ(L"C:\\m\\2026_01_02.mac", macro_files::MacroFilePath(L"C:\\m\\", L"2026_01_02"));
    // Each of these would lead out of the folder or to something other than a plain file in it: a
    // parent step, a separator, a drive, no name, a device name, and a trailing dot that Windows
    // drops. Refusal is an empty path.
    for (const wchar_t* guid : {L"..\\x", L"a/b", L"C:x", L"", L"NUL", L"x."})
        EXPECT_EQ(L"", macro_files::MacroFilePath(L"C:\\m\\", guid)) << guid;
}

// Deleting macro 1 of three: what each kind of key becomes. Codes are the macro numbers.
TEST(MacroKeys, KeysFollowADeletedMacroDownOrGetTheirDefaultBack)
{
    const KeyFunction defaultButton = {0, 0x10, 0x01, 0};
    // Codes below the deleted number stay, the number itself gets the default back, and higher
    // ones go down by one, so 5 becomes 4. This holds for types 0x70 and 0x71 alone; types 0x20
    // and 0x72 keep their codes. The fourth value of a later macro's key is kept.
    const struct {
        const char* name;
        KeyFunction current;
        KeyFunction after;
    } keys[] = {
        {"earlier macro", {0, 0x70, 0, 2}, {0, 0x70, 0, 2}},
        {"deleted macro", {0, 0x70, 1, 3}, defaultButton},
        {"deleted macro, repeated", {0, 0x71, 1, 0}, defaultButton},
        {"later macro", {0, 0x70, 2, 1}, {0, 0x70, 1, 1}},
        {"later macro, repeated", {0, 0x71, 5, 0}, {0, 0x71, 4, 0}},
        {"keyboard key with the macro's code", {0, 0x20, 1, 4}, {0, 0x20, 1, 4}},
        {"gun key with a later code", {0, 0x72, 2, 0}, {0, 0x72, 2, 0}},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        std::vector<KeyAssignmentEntry> table = {{key.current, defaultButton}};
        // The expected return value comes from the row itself: true exactly when the key should
        // differ afterwards.
        const bool changed = !KeyFunctionEquals(key.current, key.after);
        EXPECT_EQ(changed, macro_keys::RenumberAfterDelete(table, 1));
        EXPECT_TRUE(KeyFunctionEquals(key.after, table[0].current));
        EXPECT_TRUE(KeyFunctionEquals(defaultButton, table[0].defaultFunction));
        // Asked about the key as it was before the deletion. The keyboard row has code 1 too, but
        // its type 0x20 makes the answer false.
        EXPECT_EQ(key.current.type >= 0x70 && key.current.type <= 0x71 && key.current.code == 1,
                  macro_keys::PlaysMacro(key.current, 1));
    }

    // A whole table changes in one pass; one without macro keys does not change.
    std::vector<KeyAssignmentEntry> table;
    // With all rows in one table, a key lowered from 2 to 1 must not then be taken for the deleted
    // macro 1 and reset.
    for (const auto& key : keys) table.push_back({key.current, defaultButton});
    EXPECT_TRUE(macro_keys::RenumberAfterDelete(table, 1));
    for (size_t i = 0; i < table.size(); ++i) EXPECT_TRUE(KeyFunctionEquals(keys[i].after, table[i].current)) << i;
    // Both codes, 4 and 1, lie above the deleted number 0, so a renumbering that ignored the type
    // would change them.
    std::vector<KeyAssignmentEntry> plain = {{{0, 0x20, 4, 0}, defaultButton}, {defaultButton, defaultButton}};
    EXPECT_FALSE(macro_keys::RenumberAfterDelete(plain, 0));
}

}  // namespace
