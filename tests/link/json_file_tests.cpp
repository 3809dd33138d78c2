#include "TempFolder.h"

#include "link/DebugOutput.h"
#include "link/JsonEscape.h"
#include "link/JsonFile.h"
#include "link/StyledJsonWriter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The framework builds a new fixture object for each test, so files made by one test are not in
// the folder of the next.
class JsonFileTest : public ::testing::Test {
protected:
    // The bytes that a JSON string literal (text between the quotes) decodes to.
    std::string Decode(const std::string& literal)
    {
        // Calls within one test share this file name, so each call replaces the text of the one
        // before. The literal goes in as it stands and must already be valid inside JSON quotes.
        const std::wstring path = m_folder.File(L"decode.json");
        EXPECT_TRUE(WriteRawFile(path, "{\"v\":\"" + literal + "\"}"));
        JsonReadStatus status;
        const Json::Value root = ReadJsonFile(path.c_str(), &status);
        EXPECT_EQ(status, JsonReadStatus::Ok) << literal;
        return root["v"].asString();
    }

    TempFolder m_folder;
};

struct EscapeCase {
    const char* literal;
    const char* bytes;
};

TEST_F(JsonFileTest, EscapesDecodeByTheSystemRule)
{
    const EscapeCase cases[] = {
        {"\\u4e2d", "\xD6\xD0"},              // CJK ideograph: code page 936
        {"\\u3002", "\xA1\xA3"},              // listed punctuation: code page 936
        {"\\uFF1F", "\xA3\xBF"},
        {"\\u2013", "\xA8\x43"},
        {"\\uF92C", "\xFD\x9C"},              // CJK compatibility ideograph
        {"\\u00e9", "\xC3\xA9"},              // two-byte UTF-8
        {"\\u2122", "\xE2\x84\xA2"},          // not listed: UTF-8
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},  // surrogate pair: one code point, UTF-8
        {"\\u0041\\n\\t\\\"\\\\\\/", "A\n\t\"\\/"},
        {"x\\u4e57y", "x\x81\\y"},             // its second byte is a backslash
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},       // UTF-8 held directly passes unchanged
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(Decode(c.literal), std::string(c.bytes)) << c.literal;
}

TEST_F(JsonFileTest, EscapeRuleLeavesLocaleKeysAndCommentsAlone)
{
    // A null locale argument asks without changing anything. The answer is copied because later
    // setlocale calls may overwrite the buffer it points to.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    const std::wstring path = m_folder.File(L"keys.json");
    // The same escape stands in a comment, a key and a value; the key and the value are decoded,
    // while the comment keeps its six characters.
    ASSERT_TRUE(WriteRawFile(path, "// \\u4e2d stays in the comment\n{\"\\u4e2d\": \"\\u4e2d\" /* \\u00e9 */}"));
    const Json::Value root = ReadJsonFile(path.c_str());
    EXPECT_EQ(root["\xD6\xD0"].asString(), "\xD6\xD0");
    EXPECT_EQ(root.getComment(Json::commentBefore), "// \\u4e2d stays in the comment");
    EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), localeBefore);
}

TEST(JsonEscape, CodePointsBeyondUnicodeGiveNothing)
{
    // 0x10FFFF is the highest Unicode code point, so the value just above it gives an empty string
    // instead of malformed bytes.
    EXPECT_EQ(EscapeCodePointToBytes(0x110000), "");
    EXPECT_EQ(EscapeCodePointToBytes(0x10FFFF), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(EscapeCodePointToBytes(0x7F), "\x7F");
    EXPECT_EQ(EscapeCodePointToBytes(0x9FA5), "\xFD\x9B");
}

TEST_F(JsonFileTest, StyledLayoutEndsLinesWithCrLfAndOneEmptyLine)
{
    Json::Value root;
    root["A"] = 1;
    const std::wstring path = m_folder.File(L"styled.json");
    ASSERT_TRUE(WriteJsonFile(path.c_str(), root));
    // The object's closing line ends with CR LF and a second CR LF adds the empty line; nesting is
    // indented by three spaces.
    EXPECT_EQ(ReadRawFile(path), "{\r\n   \"A\" : 1\r\n}\r\n\r\n");
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST_F(JsonFileTest, WriteIntoAMissingFolderFailsWithoutTraces)
{
    // The writer does not create folders: with the parent missing, neither the target nor its
    // temporary file can come into being.
    const std::wstring path = m_folder.File(L"no_such_folder\\x.json");
    EXPECT_FALSE(WriteJsonFile(path.c_str(), Json::Value(1)));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

TEST_F(JsonFileTest, ATargetHeldWithoutDeleteSharingFailsTheWriteAndLeavesNoTemporaryFile)
{
    const std::wstring path = m_folder.File(L"held.json");
    ASSERT_TRUE(WriteRawFile(path, "{\"a\":1}"));
    // Readers may still open it; only the replace is refused.
    HANDLE holder = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteJsonFile(path.c_str(), Json::Value(2)));
    CloseHandle(holder);
    EXPECT_EQ(ReadRawFile(path), "{\"a\":1}");
    EXPECT_FALSE(FileExists(path + L".tmp"));
    // The same write goes through once the handle is closed, so the open handle alone caused the
    // failure above.
    EXPECT_TRUE(WriteJsonFile(path.c_str(), Json::Value(2)));
    EXPECT_EQ(ReadJsonFile(path.c_str()), Json::Value(2));
}

TEST_F(JsonFileTest, AStaleTemporaryFileIsRemovedByTheNextWrite)
{
    const std::wstring path = m_folder.File(L"stale.json");
    const std::wstring temporary = path + L".tmp";
    // Left by a write that could not finish; read-only and hidden, as a copy tool may leave it.
    ASSERT_TRUE(WriteRawFile(temporary, "{\"half"));
    // Windows refuses to open a read-only file for writing, so the writer cannot simply write over
    // this leftover and has to deal with its attributes first.
    ASSERT_TRUE(SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_TRUE(WriteJsonFile(path.c_str(), Json::Value(3)));
    EXPECT_EQ(ReadJsonFile(path.c_str()), Json::Value(3));
    EXPECT_FALSE(FileExists(temporary));
}

TEST_F(JsonFileTest, ARelativePathIsNeverWritten)
{
    // Each form depends on process state: the current directory for the first two, the current
    // drive for the rooted one, and the current directory of drive C for the last. The same call
    // could therefore land in different places.
    for (const wchar_t* path : {L"relative.json", L"sub\\relative.json", L"\\rooted.json", L"C:relative.json"}) {
        EXPECT_FALSE(WriteJsonFile(path, Json::Value(1))) << path;
        EXPECT_FALSE(FileExists(path)) << path;
    }
}

TEST_F(JsonFileTest, WrittenTextKeepsItsBytesAndReadsBack)
{
    Json::Value root;
    root["profilename"] = "\xE4\xB8\xAD\xE6\x96\x87";  // UTF-8 "中文"
    // These two bytes are not valid UTF-8. They must reach the file unchanged, neither escaped nor
    // replaced, or the comparison after reading back would fail.
    root["legacy"] = "\xD6\xD0";                        // code page 936 bytes from an old escape
    root["list"].append(1);
    root["list"].append("a\"b");
    const std::wstring path = m_folder.File(L"text.json");
    ASSERT_TRUE(WriteJsonFile(path.c_str(), root));
    const std::string raw = ReadRawFile(path);
    EXPECT_NE(raw.find("\"\xE4\xB8\xAD\xE6\x96\x87\""), std::string::npos);
    EXPECT_NE(raw.find("\"\xD6\xD0\""), std::string::npos);
    EXPECT_NE(raw.find("[ 1, \"a\\\"b\" ]"), std::string::npos);
    EXPECT_EQ(ReadJsonFile(path.c_str()), root);
}

// Each kind of user file has a size and a value limit far above what the program writes; a file beyond it is
// damaged (Invalid) without being parsed, so the caller keeps it aside instead of holding the window for it.
TEST_F(JsonFileTest, FilesBeyondTheLimitsOfTheirKindAreDamaged)
{
    // Gives count numbers joined by commas, so values(3) is {"v":[1,1,1]}.
    auto values = [](int count) {
        std::string text = "{\"v\":[";
        for (int i = 0; i < count; ++i) text += i ? ",1" : "1";
        return text + "]}";
    };
    // Gives one string value of count characters, so these cases can exceed the size limit but not
    // the value limit.
    auto bytes = [](size_t count) { return "{\"v\":\"" + std::string(count, 'x') + "\"}"; };
    // The file name picks the limits: 150000 values are too many under the dated .Json name yet
    // accepted for Language.config, which refuses 250000. The pairs bracket each limit loosely and
    // do not pin its exact number.
    const struct {
        const wchar_t* name;
        std::string text;
        JsonReadStatus expected;
    } cases[] = {
        {L"2026_01_01_00_00_00_100.Json", values(20000), JsonReadStatus::Ok},
        {L"2026_01_01_00_00_00_100.Json", values(150000), JsonReadStatus::Invalid},
        {L"2026_01_01_00_00_00_100.Json", bytes(3 * 1024 * 1024), JsonReadStatus::Invalid},
        {L"macro.config", values(60000), JsonReadStatus::Invalid},
        {L"ProfileList.ini", bytes(2 * 1024 * 1024), JsonReadStatus::Invalid},
        {L"obrec_light.config", values(40000), JsonReadStatus::Ok},
        {L"Language.config", values(150000), JsonReadStatus::Ok},
        {L"Language.config", values(250000), JsonReadStatus::Invalid},
        // Commas and brackets inside strings are no values.
        {L"macro.config", "{\"v\":\"" + std::string(100000, ',') + "\"}", JsonReadStatus::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)) << " " << c.text.size());
        const std::wstring path = m_folder.File(c.name);
        ASSERT_TRUE(WriteRawFile(path, c.text));
        JsonReadStatus status = JsonReadStatus::Ok;
        const Json::Value root = ReadJsonFile(path.c_str(), &status);
        EXPECT_EQ(status, c.expected);
        // The value is null exactly when the status is not Ok, so a caller may test either one.
        EXPECT_EQ(root.isNull(), c.expected != JsonReadStatus::Ok);
        DeleteFileW(path.c_str());
    }
}

TEST(StyledJsonWriter, LaysOutLikeTheLibrarysStyledWriter)
{
    // The library's own writer supplies the expected text. Pairs of arrays that differ by one
    // character or one number check that both writers agree on how to lay out an array near its
    // line limit, and the document with comments checks where those are placed.
    const char* documents[] = {
        "{\"b\":[1,2,{\"c\":[]}],\"a\":{\"z\":1.5,\"y\":-0.1,\"x\":1e300}}",
        "[\"aaaaaaaaaaaaaaaaaaaaaa\",\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbb\",\"ccccccccccccc\"]",
        "[\"aaaaaaaaaaaaaaaaaaaaaa\",\"bbbbbbbbbbbbbbbbbbbbbbbbbbbbb\",\"cccccccccccc\"]",
        "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24]",
        "[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25]",
        "{\"k\":[[1,2],[3]],\"e\":{},\"f\":[],\"t\":true,\"n\":null,\"s\":\"a\\nb\\u0001\\\"\\\\/\\t\"}",
        "/* a */\n// b\n{\"a\": // c\n 1,\n // d\n \"b\": [1,\n // e\n 2, [3, {}], {\"x\":[]}]} // end\n",
        "[{\"a\":1},{\"b\":2}, -5, 4294967295, 9223372036854775807, -9223372036854775808, 0.1]",
        "[]", "{}", "7", "\"x\"",
    };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    for (const char* document : documents) {
        Json::Value value;
        Json::Reader reader;
        // Passing true makes the reader keep comments in the value; without it the comparison
        // would not cover them.
        ASSERT_TRUE(reader.parse(document, value, true)) << document;
        Json::StyledWriter writer;
        EXPECT_EQ(StyledJsonText(value), writer.write(value)) << document;
    }
#pragma GCC diagnostic pop
}

TEST_F(JsonFileTest, FilesWithoutAValueReadAsNullWithTheirReason)
{
    struct Case {
        const wchar_t* name;
        bool present;
        std::string content;
        JsonReadStatus status;
    };
    // Nesting far beyond what the reader takes makes it throw; that must not leave the reader.
    const std::string deepArrays(5000, '[');
    std::string deepObjects;
    for (int i = 0; i < 3000; ++i)
        deepObjects += "{\"Device\":";
    // A file that exists but is empty or blank is Invalid, not Missing. The deep files with
    // matching closing brackets are well-formed JSON, so their nesting alone makes them Invalid.
    const Case cases[] = {
        {L"missing.json", false, "", JsonReadStatus::Missing},
        {L"empty.json", true, "", JsonReadStatus::Invalid},
        {L"blank.json", true, "  \r\n\t ", JsonReadStatus::Invalid},
        {L"broken.json", true, "{\"a\":", JsonReadStatus::Invalid},
        {L"bom_only.json", true, "\xEF\xBB\xBF", JsonReadStatus::Invalid},
        {L"deep_arrays.json", true, deepArrays, JsonReadStatus::Invalid},
        {L"deep_closed_arrays.json", true, deepArrays + std::string(5000, ']'), JsonReadStatus::Invalid},
        {L"deep_objects.json", true, deepObjects + "1" + std::string(3000, '}'), JsonReadStatus::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring path = m_folder.File(c.name);
        if (c.present) {
            ASSERT_TRUE(WriteRawFile(path, c.content));
        }
        // Starts as Ok, which no case here expects, so a match proves that the read has set it.
        JsonReadStatus status = JsonReadStatus::Ok;
        EXPECT_TRUE(ReadJsonFile(path.c_str(), &status).isNull());
        EXPECT_EQ(status, c.status);
    }
    JsonReadStatus status = JsonReadStatus::Ok;
    // Windows reports a missing folder with another error code than a missing file; both must come
    // out as Missing.
    ReadJsonFile(m_folder.File(L"no_such_folder\\x.json").c_str(), &status);
    EXPECT_EQ(status, JsonReadStatus::Missing);
}

TEST_F(JsonFileTest, ByteOrderMarkBeforeTheDocumentIsSkipped)
{
    const std::wstring path = m_folder.File(L"bom.json");
    ASSERT_TRUE(WriteRawFile(path, "\xEF\xBB\xBF{\"Device\":[{\"Name\":\"\xE4\xB8\xAD\"}]}"));
    JsonReadStatus status = JsonReadStatus::Invalid;
    const Json::Value root = ReadJsonFile(path.c_str(), &status);
    EXPECT_EQ(status, JsonReadStatus::Ok);
    EXPECT_EQ(root["Device"][0]["Name"].asString(), "\xE4\xB8\xAD");
}

TEST_F(JsonFileTest, TextEndsAtTheFirstZeroByte)
{
    const std::wstring path = m_folder.File(L"zero.json");
    // The length is given because a plain literal would end at the zero byte: 7 characters of
    // JSON, the zero and 7 of garbage make 15.
    ASSERT_TRUE(WriteRawFile(path, std::string("{\"a\":1}\0garbage", 15)));
    EXPECT_EQ(ReadFileText(path.c_str()), "{\"a\":1}");
    EXPECT_EQ(ReadJsonFile(path.c_str())["a"].asInt(), 1);
}

TEST_F(JsonFileTest, LockedFileIsUnreadableNotMissing)
{
    const std::wstring path = m_folder.File(L"locked.json");
    ASSERT_TRUE(WriteRawFile(path, "{\"a\":1}"));
    // Share mode 0 makes any other open fail, even for reading. Reporting that as Missing would
    // let a caller act as if no file existed.
    HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    JsonReadStatus status = JsonReadStatus::Ok;
    EXPECT_TRUE(ReadJsonFile(path.c_str(), &status).isNull());
    EXPECT_EQ(status, JsonReadStatus::Unreadable);

    // A write that cannot replace the locked file leaves it as it was.
    Json::Value replacement;
    replacement["a"] = 2;
    EXPECT_FALSE(WriteJsonFile(path.c_str(), replacement));
    CloseHandle(lock);
    EXPECT_EQ(ReadRawFile(path), "{\"a\":1}");
    EXPECT_FALSE(FileExists(path + L".tmp"));
}

// The sink receives just the text and no context pointer, so the lines are gathered in a global
// that the test clears before use.
std::vector<std::wstring> g_debugLines;
void RememberDebugLine(const wchar_t* text)
{
    g_debugLines.push_back(text);
}

TEST_F(JsonFileTest, ReadReportsTheOpenResultAndAnEmptyFileToTheDebugger)
{
    const std::wstring path = m_folder.File(L"absent.json");
    g_debugLines.clear();
    DebugOutputSink previous = SetDebugOutputSink(RememberDebugLine);
    ReadJsonFile(path.c_str());
    // The previous sink goes back before the check, so output from later tests does not end up in
    // this list.
    SetDebugOutputSink(previous);
    // Two separate lines are expected in this order: the message ending in 2, the Windows error
    // code for a file not found, and then the bare path.
    const std::vector<std::wstring> expected = {L"readjsonFile \u9519\u8BEF\u5417\uFF1A\uFF1A2\n", path};
    EXPECT_EQ(g_debugLines, expected);
}

}  // namespace
