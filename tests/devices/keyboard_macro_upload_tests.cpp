// The keyboard's macro image: the macros its keys use, in the order of the key table, byte for byte in the
// simulated keyboard's macro memory; and a failed upload reported as one.
#include "KeyboardPageFixture.h"

#include "devices/MacroUploadImage.h"
#include "tests/link/RecordedFileNotices.h"
#include "tests/macro/MacroEventJson.h"

#include <string>
#include <vector>

namespace {

constexpr int k5820QX = 5;
constexpr uint8_t kWriteMacros = 0x15;
constexpr int kKeyboardKeyA = 64;

class KeyboardMacroUploadTest : public KeyboardPageTest {
protected:
    void SetUp() override
    {
        KeyboardPageTest::SetUp();
        AttachKeyboard(k5820QX);
        m_page->OnConnected();
        ASSERT_GT(m_page->KeySlotCount(), 0);
    }

    // "macro.config" with one ".mac" file per macro.
    void WriteMacroFiles(const std::vector<std::vector<Json::Value>>& macros)
    {
        const std::wstring folder = m_page->GetUserDataFolder();
        Json::Value config;
        for (size_t i = 0; i < macros.size(); ++i) {
            const std::string guid = "2026_01_01_00_00_00_00" + std::to_string(i);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["MacroName"] = "macro_" + std::to_string(i + 1);
            config["MacroInfo"][static_cast<Json::ArrayIndex>(i)]["Guid"] = guid;
            Json::Value file;
            for (const Json::Value& event : macros[i]) file["Events"].append(event);
            ASSERT_TRUE(WriteJsonFile((folder + std::wstring(guid.begin(), guid.end()) + L".mac").c_str(), file));
        }
        ASSERT_TRUE(WriteJsonFile((folder + L"macro.config").c_str(), config));
    }
};

TEST_F(KeyboardMacroUploadTest, AssignedMacrosReachTheKeyboardByteForByte)
{
    WriteMacroFiles({
        {MacroEventJson("down", 10, 4, "100"), MacroEventJson("up", 10, 4, "65535")},
        {MacroEventJson("down", 9, 0x02, "0"), MacroEventJson("down", 1, 1, "20"), MacroEventJson("up", 1, 1, "5")},
    });
    // Macro 1 first, then macro 0: the image follows the order the caller gives.
    ASSERT_EQ(0, m_page->WriteMacros({1, 0}));

    const sim::Bytes expected = {
        0xAA, 0x55, 48, 0,  2, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // signature, length 16 + 12 + 4 x 5, count
        20, 0, 36, 0,                                           // entry offsets
        3, 0, 0, 0,  0x00, 0x00, 0x89, 0x02,  0x14, 0x00, 0x81, 0x01,  0x05, 0x00, 0x01, 0x01,
        2, 0, 0, 0,  0x64, 0x00, 0x8A, 0x04,  0xFF, 0xFF, 0x0A, 0x04,
    };
    EXPECT_EQ(expected, m_keyboard->read(sim::MemoryArea::Macros, 0, expected.size()));
}

TEST_F(KeyboardMacroUploadTest, NothingToWriteSendsNothing)
{
    m_keyboard->clearLog();
    EXPECT_EQ(0, m_page->WriteMacros({0}));  // no "macro.config"
    WriteMacroFiles({{MacroEventJson("down", 10, 4, "1")}});
    EXPECT_EQ(0, m_page->WriteMacros({}));
    EXPECT_EQ(0, RequestsOf(kWriteMacros));
}

TEST_F(KeyboardMacroUploadTest, MacrosBeyondTheMacroAreaAreRefusedWithTheirExcess)
{
    m_keyboard->write(sim::MemoryArea::Info, 6, {1});  // 128 bytes
    std::vector<Json::Value> events(27, MacroEventJson("down", 10, 4, "1"));  // 16 + 6 + 108 = 130 bytes
    WriteMacroFiles({events});
    m_keyboard->clearLog();
    EXPECT_EQ(1, m_page->WriteMacros({0}));
    events.pop_back();
    WriteMacroFiles({events});
    EXPECT_EQ(0, m_page->WriteMacros({0}));
    int uploads = 0;  // an image goes out in chunks; count the ones that start it
    for (const sim::CommandRecord& record : m_keyboard->log()) uploads += record.command == kWriteMacros && record.offset == 0;
    EXPECT_EQ(1, uploads);
}

TEST_F(KeyboardMacroUploadTest, AFailedUploadIsReported)
{
    WriteMacroFiles({{MacroEventJson("down", 10, 4, "1")}});
    sim::CommandFault fault;
    fault.kind = sim::CommandFault::Kind::Status;
    fault.command = kWriteMacros;
    fault.value = 0xFF;
    m_keyboard->addFault(fault);
    EXPECT_EQ(-1, m_page->WriteMacros({0}));

    m_keyboard->clearFaults();
    fault.kind = sim::CommandFault::Kind::NoReply;
    m_keyboard->addFault(fault);
    EXPECT_EQ(-1, m_page->WriteMacros({0}));

    // Connected again, the keyboard gives its information block neither at the connect nor for the upload: the
    // macro area of the earlier connect does not stand in for it, and nothing is sent.
    m_keyboard->clearFaults();
    fault.kind = sim::CommandFault::Kind::Status;
    fault.command = CMD_READ_DEVICE_INFO;
    m_keyboard->addFault(fault);
    m_page->CommandChannel().SetConnected(false);
    m_page->CommandChannel().SetConnected(true);
    m_page->OnConnected();
    m_keyboard->clearLog();
    EXPECT_EQ(-1, m_page->WriteMacros({0}));
    EXPECT_EQ(0, RequestsOf(kWriteMacros));
}

// A macro list or macro file that exists but cannot be used (locked, no JSON, another shape, an action out of
// the format) decides nothing: the keyboard keeps its macros and its key table, and the user is told once,
// naming the file.
TEST_F(KeyboardMacroUploadTest, AListOrMacroFileThatCannotBeUsedSendsNothingAndIsToldOnce)
{
    const std::wstring folder = m_page->GetUserDataFolder();
    const std::wstring list = folder + L"macro.config";
    const std::wstring macro = folder + L"2026_01_01_00_00_00_000.mac";
    const struct {
        const char* name;
        const std::wstring* file;
        const char* text;  // null: the file is held locked
        bool keyTableRefused;
    } cases[] = {
        {"list locked", &list, nullptr, true},
        {"list not JSON", &list, "{\"MacroInfo\": [", true},
        {"list of another shape", &list, "{\"MacroInfo\": [5, \"x\", null]}", true},
        {"macro locked", &macro, nullptr, false},
        {"macro not JSON", &macro, "{\"Events\": [", false},
        {"macro with an action out of the format", &macro,
         "{\"Events\": [{\"Action\": \"down\", \"Type\": 300, \"Button\": 4, \"Delay\": \"1\"}]}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteMacroFiles({{MacroEventJson("down", 10, 4, "1")}});
        std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
        keys[kKeyboardKeyA].current.type = 0x70;
        keys[kKeyboardKeyA].current.code = 0;
        m_page->SetKeyAssignments(keys);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.text == nullptr)
            held = CreateFileW(c.file->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        else
            ASSERT_TRUE(WriteWholeFile(*c.file, c.text));
        const sim::Bytes macros = m_keyboard->read(sim::MemoryArea::Macros, 0, 64);
        const sim::Bytes keyTable = m_keyboard->read(sim::MemoryArea::KeyFunctions, 0, 512);
        m_keyboard->clearLog();
        RecordedFileNotices notices;

        // An unusable list names no macro: the upload is asked for macro 0 all the same.
        std::vector<int> numbers = m_page->CollectAssignedMacros();
        if (numbers.empty()) numbers = {0};
        EXPECT_EQ(kRefusedUnusableFile, m_page->WriteMacros(numbers));
        EXPECT_EQ(c.keyTableRefused ? kRefusedUnusableFile : 1, m_page->WriteCurrentKeyTable(0));
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

        EXPECT_EQ(0, RequestsOf(kWriteMacros));
        EXPECT_EQ(macros, m_keyboard->read(sim::MemoryArea::Macros, 0, 64));
        if (c.keyTableRefused) {
            EXPECT_EQ(keyTable, m_keyboard->read(sim::MemoryArea::KeyFunctions, 0, 512));
        }
        EXPECT_EQ((std::vector<std::wstring>(c.keyTableRefused ? 2 : 1, *c.file)), notices.notUsable);
        EXPECT_EQ(notices.notUsable.size(), notices.All().size());
    }
}

// The English language file, as the program loads it, and a translating label on the page, as its layout has.
void SpeakEnglishOn(CTolvarenKeyboardDevice& page)
{
    wchar_t testData[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KESTRO_TEST_DATA", testData, MAX_PATH);
    const std::string utf8 = ReadWholeFile(std::wstring(testData) + L"\\..\\skin\\lan_en.xml");
    std::wstring language(utf8.size(), L'\0');
    language.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                            &language[0], static_cast<int>(language.size()))));
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance()->LoadLanguage(language.c_str()));
    auto* translator = new DuiLib::CLabelUI;
    translator->SetName(L"text_test");
    page.Add(translator);
}

// A key whose slot plays a macro the keyboard held, on a page whose profile gave it no entry of its own: no
// upload may move that macro. The user hears that cause and the key's name, not of a file that cannot be read.
TEST_F(KeyboardMacroUploadTest, AnUploadOverAKeyThatPlaysTheKeyboardsOwnMacroIsRefusedNamingTheKey)
{
    SpeakEnglishOn(*m_page);
    ASSERT_TRUE(DeleteFileW(ProfilePath().c_str()));
    m_keyboard->write(sim::MemoryArea::KeyFunctions, kKeyboardKeyA * 3, {0x70, 0x00, 0x00});
    m_page->CommandChannel().SetConnected(false);
    m_page->CommandChannel().SetConnected(true);
    m_page->OnConnected();
    WriteMacroFiles({{MacroEventJson("down", 10, 4, "1")}});
    m_keyboard->clearLog();
    RecordedFileNotices notices;

    EXPECT_EQ(kRefusedUnusableFile, m_page->WriteMacros({0}));

    EXPECT_EQ(0, RequestsOf(kWriteMacros));
    EXPECT_TRUE(notices.notUsable.empty()) << "the profile reads fine";
    ASSERT_EQ(1u, notices.heldKeys.size());
    EXPECT_EQ(L"A", notices.heldKeys[0]);
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(L"<Language/>");
}

}  // namespace
