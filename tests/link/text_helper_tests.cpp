/*
 * Checks the helpers that split names, pack macro events into four device bytes, convert text and
 * read a version number from the registry. The tests compare exact results, including what the
 * outputs hold after a refusal. The macro tests vary one valid action, and the registry tests
 * share a fixture that creates a key for the current user before the test and deletes it
 * afterwards.
 */
#include "link/InstalledVersion.h"
#include "link/MacroEventBytes.h"
#include "link/TextConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SplitIndexedName, SplitsAtTheLastUnderscore)
{
    struct Case {
        const wchar_t* name;
        const wchar_t* prefix;
        int index;
    };
    // The prefix keeps its underscore: "key_btn_12" gives "key_btn_" and 12. Missing digits count
    // as 0, and the number ends at the first other character, so "a_7x" gives 7.
    const Case cases[] = {
        {L"key_btn_12", L"key_btn_", 12},
        {L"name_", L"name_", 0},
        {L"DPI_slider_3", L"DPI_slider_", 3},
        {L"a_7x", L"a_", 7},
    };
    for (const Case& c : cases) {
        std::wstring prefix;
        // Starts at -1 so that the 0 expected for "name_" must have been written by the call.
        int index = -1;
        ASSERT_TRUE(SplitIndexedName(c.name, prefix, index)) << c.name;
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(index, c.index);
    }
    // A name without an underscore is refused, and both outputs must keep the values they had.
    std::wstring prefix = L"untouched";
    int index = 99;
    EXPECT_FALSE(SplitIndexedName(L"MessageText", prefix, index));
    EXPECT_EQ(prefix, L"untouched");
    EXPECT_EQ(index, 99);
}

Json::Value KeyPress(const char* delay)
{
    Json::Value action;
    action["Action"] = "down";
    action["Button"] = 4;
    action["Delay"] = delay;
    action["Type"] = 10;
    return action;
}

TEST(ParseMacroEvent, BuildsTheDeviceForm)
{
    Json::Value action = KeyPress("300");
    uint8_t bytes[4] = {};
    EXPECT_TRUE(ParseMacroEvent(action, bytes));
    // 300 is 0x012C, stored low byte first as 2C 01. The third byte is type 10 with the high bit
    // set for "down" (0x80 + 0x0A = 0x8A), and the last is the button.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x2C, 0x01, 0x8A, 0x04}));

    action["Action"] = "up";
    action["Delay"] = 65535;  // a number counts as its decimal text
    action["Type"] = 5;
    action["Button"] = 255;
    EXPECT_TRUE(ParseMacroEvent(action, bytes));
    // "up" leaves the high bit clear, so type 5 stays 0x05. 65535 and 255 are the largest values
    // that fit the two delay bytes and the button byte.
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0xFF, 0xFF, 0x05, 0xFF}));
}

// An action out of the format would reach the device as another one (Type 300 as an undefined kind, 138 as a
// key press, Button 1000 as 232, Delay -5 as 65531 ms): it is refused, and nothing of it is kept in the bytes.
TEST(ParseMacroEvent, RefusesActionsOutOfTheFormat)
{
    Json::Value good = KeyPress("100");
    // The unchanged action must pass first, or the refusals below would not show that the one
    // replaced member caused them.
    ASSERT_TRUE(IsMacroEventInFormat(good));
    const struct {
        const char* member;
        Json::Value value;
    } cases[] = {
        {"Type", 300},         {"Type", 138},     {"Type", 0},           {"Type", 6},       {"Type", "10"},
        {"Button", 1000},      {"Button", -1},    {"Button", "4"},       {"Button", 4.5},   {"Button", Json::Value()},
        {"Delay", -5},         {"Delay", "-5"},   {"Delay", 70000},      {"Delay", "70000"}, {"Delay", "50ms"},
        {"Delay", true},       {"Delay", ""},     {"Action", 1},         {"Type", Json::Value(Json::arrayValue)},
    };
    for (const auto& c : cases) {
        Json::Value action = good;
        action[c.member] = c.value;
        SCOPED_TRACE(action.toStyledString());
        // Non-zero start values show that a refused action clears the four bytes rather than
        // leaving them as they were.
        uint8_t bytes[4] = {1, 2, 3, 4};
        EXPECT_FALSE(IsMacroEventInFormat(action));
        EXPECT_FALSE(ParseMacroEvent(action, bytes));
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    }
    for (const Json::Value& odd : {Json::Value(), Json::Value(5), Json::Value(Json::objectValue)})
        EXPECT_FALSE(IsMacroEventInFormat(odd));
    // Each kind of the format, and an action without "Action" (an "up").
    for (int type : {1, 2, 3, 4, 5, 9, 10}) {
        Json::Value action = good;
        action["Type"] = type;
        EXPECT_TRUE(IsMacroEventInFormat(action)) << type;
    }
    good.removeMember("Action");
    EXPECT_TRUE(IsMacroEventInFormat(good));
}

TEST(TextHelpers, SmallFormatsAndEdits)
{
    EXPECT_EQ(FormatHex8(255), "000000FF");
    EXPECT_EQ(FormatHex8(0xDEADBEEF), "DEADBEEF");

    char text[] = "1.2.10";
    RemoveChar(text, '.');
    EXPECT_STREQ(text, "1210");

    EXPECT_TRUE(IsBlankText(L""));
    EXPECT_TRUE(IsBlankText(L" \t\r\n "));
    EXPECT_FALSE(IsBlankText(L"  a "));

    EXPECT_EQ(GetFileNamePart(L"C:\\data\\Ivra\\2024_03_07.Json"), L"2024_03_07");
    // Both kinds of slash end the folder part, and only the last extension is cut.
    EXPECT_EQ(GetFileNamePart(L"a/b/c.d.mac"), L"c.d");
    EXPECT_EQ(GetFileNamePart(L"plain"), L"plain");

    uint8_t buffer[4] = {1, 2, 3, 4};
    ZeroBytes(buffer, 3);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{0, 0, 0, 4}));
}

TEST(TextHelpers, TimestampNameHasFixedWidthFields)
{
    SYSTEMTIME time = {};
    time.wYear = 2024;
    time.wMonth = 3;
    time.wDay = 7;
    time.wHour = 9;
    time.wMinute = 5;
    time.wSecond = 1;
    time.wMilliseconds = 42;
    EXPECT_EQ(MakeTimestampName(time), "2024_03_07_09_05_01_042");
    // 17 digits and 6 underscores make 23 characters, whatever the time is.
    EXPECT_EQ(MakeTimestampName().size(), 23u);
}

TEST(TextConversions, RoundTripAndReplacement)
{
    const std::wstring wide = L"Ivra \u4E2D\u6587 \U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), wide);
    EXPECT_EQ(WideToUtf8(L"\u00E9"), "\xC3\xA9");
    // The literal is split because "\xFFb" would be read as one longer hex escape. The byte FF
    // cannot occur in UTF-8, so it becomes U+FFFD.
    EXPECT_EQ(Utf8ToDuiString("a\xFF" "b"), L"a\uFFFDb");
    EXPECT_EQ(WideToUtf8(static_cast<const wchar_t*>(nullptr)), "");

    EXPECT_EQ(WideToAnsiAlloc(nullptr), nullptr);
    // The caller owns the returned array and must free it with delete[].
    char* ansi = WideToAnsiAlloc(L"1.0.5");
    ASSERT_NE(ansi, nullptr);
    EXPECT_STREQ(ansi, "1.0.5");
    EXPECT_EQ(ansi[6], 0);  // two spare zero bytes
    EXPECT_EQ(ansi[7], 0);
    delete[] ansi;
}

class InstalledVersionTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* kKey = L"Software\\KestroLinkTests\\Version";
    void SetUp() override { RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr); }
    void TearDown() override
    {
        RegCloseKey(m_key);
        // RegDeleteKeyW refuses a key that still has subkeys, so the inner key goes before its
        // parent.
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KestroLinkTests");
    }
    void Set(DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(RegSetValueExW(m_key, L"DisplayVersion", 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
    int Read() { return ReadVersionValue(HKEY_CURRENT_USER, kKey, L"DisplayVersion"); }

    HKEY m_key = nullptr;
};

TEST_F(InstalledVersionTest, DotsAreRemovedAndOnlyTextIsRead)
{
    // The size is in bytes and includes the terminator: 7 wide characters, 14 bytes.
    Set(REG_SZ, L"1.2.10", sizeof(L"1.2.10"));
    EXPECT_EQ(Read(), 1210);
    Set(REG_SZ, L"1.0.5", sizeof(L"1.0.5"));
    EXPECT_EQ(Read(), 105);

    // Stored without its terminator: still read as terminated text.
    const wchar_t unterminated[] = {L'2', L'.', L'1'};
    Set(REG_SZ, unterminated, sizeof(unterminated));
    EXPECT_EQ(Read(), 21);

    // Not text at all, or too long for the buffer: no version.
    const uint8_t binary[] = {'9', 0, '9', 0};
    // These bytes would read as the text "99" in UTF-16, so a result of 0 shows that the value's
    // type is checked.
    Set(REG_BINARY, binary, sizeof(binary));
    EXPECT_EQ(Read(), 0);
    const std::wstring tooLong(400, L'7');
    Set(REG_SZ, tooLong.c_str(), static_cast<DWORD>((tooLong.size() + 1) * sizeof(wchar_t)));
    EXPECT_EQ(Read(), 0);

    RegDeleteValueW(m_key, L"DisplayVersion");
    EXPECT_EQ(Read(), 0);
}

}  // namespace
