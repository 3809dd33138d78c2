// What the mouse page uploads besides its settings block: the key table with its macro renumbering, the macro
// image and the recoil image, each through the cable and through the receiver; and the image layout itself.
#include "MousePageFixture.h"

#include "devices/MacroUploadImage.h"
#include "tests/macro/MacroEventJson.h"

#include <string>
#include <vector>

namespace {

constexpr int kT4416 = 7;

uint16_t WordAt(const sim::Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

Json::Value Events(int count)
{
    Json::Value events(Json::arrayValue);
    for (int i = 0; i < count; ++i) events.append(MacroEventJson(i % 2 ? "up" : "down", 1, 4 + i, "10"));
    return events;
}

// "macro.config" naming one macro by the given Guid.
bool WriteMacroList(const std::wstring& folder, const char* guid)
{
    Json::Value config;
    Json::Value info;
    info["MacroName"] = "M";
    info["Guid"] = guid;
    config["MacroInfo"].append(info);
    return WriteJsonFile((folder + L"macro.config").c_str(), config);
}

TEST(MacroUploadImageTest, LayoutOfTwoMacros)
{
    Json::Value first(Json::arrayValue);
    first.append(MacroEventJson("down", 10, 4, "100"));
    first.append(MacroEventJson("up", 10, 4, "65535"));
    first.append(MacroEventJson("down", 1, 1, "0"));
    const std::vector<uint8_t> image = BuildMacroUploadImage({first, Events(5)});

    ASSERT_EQ(60u, image.size());  // 16 + 6 x 2 + 4 x 8
    const sim::Bytes bytes(image.begin(), image.end());
    EXPECT_EQ(0x55AA, WordAt(bytes, 0));
    EXPECT_EQ(60, WordAt(bytes, 2));
    EXPECT_EQ(2, WordAt(bytes, 4));
    for (size_t reserved = 6; reserved < 16; ++reserved) EXPECT_EQ(0, bytes[reserved]);
    EXPECT_EQ(20, WordAt(bytes, 16));
    EXPECT_EQ(36, WordAt(bytes, 18));
    EXPECT_EQ(3, WordAt(bytes, 20));
    EXPECT_EQ(5, WordAt(bytes, 36));
    EXPECT_EQ((sim::Bytes{0x64, 0x00, 0x8A, 0x04}), sim::Bytes(bytes.begin() + 24, bytes.begin() + 28));
    EXPECT_EQ(65535, WordAt(bytes, 28));
    EXPECT_EQ(0x0A, bytes[30]);

    // An event the device form cannot carry would play as another action: no image is built with it.
    for (const Json::Value& odd : {MacroEventJson("up", 10, 4, "70000"), MacroEventJson("up", 300, 4, "1"), MacroEventJson("up", 10, 1000, "1"),
                                   MacroEventJson("up", 10, 4, "-5")}) {
        Json::Value events(Json::arrayValue);
        events.append(odd);
        EXPECT_TRUE(BuildMacroUploadImage({Events(2), events}).empty()) << odd.toStyledString();
    }
}

TEST(MacroUploadImageTest, MissingFilesAreEmptyEntriesAndOversizedImagesAreRefused)
{
    Json::Value events;
    EXPECT_EQ(macro_files::StoredFile::Missing, ReadMacroFileEvents(L"", events));
    EXPECT_EQ(0u, events.size());
    EXPECT_EQ(macro_files::StoredFile::Missing, ReadMacroFileEvents(L"C:\\no such folder\\x.mac", events));
    EXPECT_EQ(0u, events.size());
    EXPECT_EQ(16u + 6u * 4u, BuildMacroUploadImage({Json::Value(), Json::Value(), Json::Value(), Json::Value()}).size());
    // More than the 16-bit length field can say is never built.
    EXPECT_TRUE(BuildMacroUploadImage({Events(16400)}).empty());
}

struct LinkCase {
    const char* name;
    bool receiver;
};

class MouseUploadTest : public MousePageTest, public ::testing::WithParamInterface<LinkCase> {
protected:
    // "macro.config" with the given macros, each with a ".mac" file of that many events.
    void WriteMacros(const std::vector<int>& eventCounts)
    {
        const std::wstring folder = m_page->GetUserDataFolder();
        Json::Value config;
        for (size_t i = 0; i < eventCounts.size(); ++i) {
            const std::string guid = "macro-" + std::to_string(i);
            Json::Value info;
            info["MacroName"] = "M" + std::to_string(i);
            info["Guid"] = guid;
            config["MacroInfo"].append(info);
            Json::Value file;
            file["Events"] = Events(eventCounts[i]);
            ASSERT_TRUE(WriteJsonFile((folder + std::wstring(guid.begin(), guid.end()) + L".mac").c_str(), file));
        }
        ASSERT_TRUE(WriteJsonFile((folder + L"macro.config").c_str(), config));
    }

    void AssignMacro(int key, int macro)
    {
        std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
        keys[key].current.type = 0x70;
        keys[key].current.code = static_cast<uint8_t>(macro);
        m_page->SetKeyAssignments(keys);
    }

    sim::Bytes SlotFunction(int key) const
    {
        return m_mouse->read(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(key), 3);
    }
};

TEST_P(MouseUploadTest, KeysUseTheirMacrosPositionsInTheUploadedImage)
{
    AttachMouse(kT4416, GetParam().receiver);
    m_page->OnConnected();
    WriteMacros({3, 5, 2, 4, 1, 6});
    AssignMacro(2, 5);
    AssignMacro(3, 2);
    AssignMacro(4, 5);

    // A receiver's connect leaves one configuration open (its settings read has no end); each upload closes its own.
    const int openBefore = m_mouse->counters().configDepth;
    const std::vector<int> macros = m_page->CollectAssignedMacros();
    ASSERT_EQ((std::vector<int>{5, 2}), macros);
    ASSERT_EQ(0, m_page->WriteMacros(macros));
    ASSERT_EQ(1, m_page->WriteCurrentKeyTable(0));

    const sim::Bytes image = m_mouse->read(sim::MemoryArea::Macros, 0, 16 + 12 + 4 * 8);
    EXPECT_EQ(0x55AA, WordAt(image, 0));
    EXPECT_EQ(2, WordAt(image, 4));
    EXPECT_EQ(6, WordAt(image, WordAt(image, 16)));  // macro 5 first
    EXPECT_EQ(2, WordAt(image, WordAt(image, 18)));
    EXPECT_EQ((sim::Bytes{0x70, 0, 0}), SlotFunction(2));
    EXPECT_EQ((sim::Bytes{0x70, 1, 0}), SlotFunction(3));
    EXPECT_EQ((sim::Bytes{0x70, 0, 0}), SlotFunction(4));
    EXPECT_EQ((sim::Bytes{0x10, 0x01, 0}), SlotFunction(0));
    // The profile keeps the macro numbers; only the device sees positions.
    EXPECT_EQ(5, m_page->GetKeyAssignments()[2].current.code);
    EXPECT_EQ(openBefore, m_mouse->counters().configDepth);
}

TEST_P(MouseUploadTest, MacroThatNoLongerExistsUploadsTheDefault)
{
    AttachMouse(kT4416, GetParam().receiver);
    m_page->OnConnected();
    WriteMacros({1, 1, 1});
    AssignMacro(2, 3);

    EXPECT_TRUE(m_page->CollectAssignedMacros().empty());
    ASSERT_EQ(1, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ((sim::Bytes{0x10, 0x04, 0}), SlotFunction(2));
    EXPECT_EQ(3, m_page->GetKeyAssignments()[2].current.code);
}

TEST_P(MouseUploadTest, MacrosBeyondTheDevicesMemoryAreNotSent)
{
    AttachMouse(kT4416, GetParam().receiver);
    m_mouse->write(sim::MemoryArea::Info, 6, {1});  // 128 bytes of macro memory
    m_page->OnConnected();
    WriteMacros({24, 1});
    m_mouse->clearLog();

    // 16 + 12 + 4 x 25 = 128 bytes fit exactly; two more events do not.
    EXPECT_EQ(0, m_page->WriteMacros({0, 1}));
    WriteMacros({25, 1});
    EXPECT_EQ(2, m_page->WriteMacros({0, 1}));  // 4 bytes over: (4 >> 2) + 1
    int macroWrites = 0;
    for (const sim::CommandRecord& record : m_mouse->log()) macroWrites += record.command == 0x15 && record.offset == 0;
    EXPECT_EQ(1, macroWrites);
    EXPECT_EQ(0, m_page->WriteMacros({}));

    // The size is read for each upload: a mouse that does not give it is sent nothing.
    WriteMacros({24, 1});
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.value = 0xFF;
    refuse.command = 0x03;
    m_mouse->addFault(refuse);
    m_mouse->clearLog();
    EXPECT_EQ(-1, m_page->WriteMacros({0, 1}));
    for (const sim::CommandRecord& record : m_mouse->log()) EXPECT_NE(0x15, record.command);
}

TEST_P(MouseUploadTest, RecoilSequencesTravelAsOneImageIn56ByteChunks)
{
    AttachMouse(kT4416, GetParam().receiver);
    m_page->OnConnected();
    const std::wstring folder = m_page->GetUserDataFolder();
    for (int gun = 0; gun < 3; ++gun) {  // gun 3 has no file: an empty entry
        Json::Value file;
        file["Events"] = Events(6 * (gun + 1));
        ASSERT_TRUE(WriteJsonFile((folder + L"ShootData_" + std::to_wstring(gun) + L".Shoot").c_str(), file));
    }
    m_mouse->clearLog();

    m_page->UploadShootData();

    const size_t length = 16 + 6 * 4 + 4 * (6 + 12 + 18);
    const sim::Bytes image = m_mouse->read(sim::MemoryArea::Shoot, 0, length);
    EXPECT_EQ(0x55AA, WordAt(image, 0));
    EXPECT_EQ(length, WordAt(image, 2));
    EXPECT_EQ(4, WordAt(image, 4));
    EXPECT_EQ(0, WordAt(image, WordAt(image, 22)));
    size_t sent = 0;
    for (const sim::CommandRecord& record : m_mouse->log())
        if (record.command == 0x17) {
            EXPECT_EQ(sent, record.offset);
            EXPECT_LE(record.length, 56);
            sent += record.length;
        }
    EXPECT_EQ(length, sent);
}

INSTANTIATE_TEST_SUITE_P(Links, MouseUploadTest,
                         ::testing::Values(LinkCase{"Cable", false}, LinkCase{"Receiver", true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

TEST_F(MousePageTest, ReceiverThatLosesItsMouseDuringAMacroUploadReportsIt)
{
    AttachMouse(kT4416, true);
    m_page->OnConnected();
    ASSERT_TRUE(WriteMacroList(m_page->GetUserDataFolder(), "m"));

    // The first link test (before the information read) passes, the next one fails.
    sim::CommandFault fault;
    fault.kind = sim::CommandFault::Kind::LinkTestFail;
    fault.command = 0xAA;
    fault.after = 1;
    m_mouse->addFault(fault);
    m_mouse->clearLog();
    EXPECT_EQ(-1, m_page->WriteMacros({0}));
    for (const sim::CommandRecord& record : m_mouse->log()) EXPECT_NE(0x15, record.command);

    // Without its mouse at the start nothing is read or sent, and neither upload says it was done.
    m_mouse->clearFaults();
    m_mouse->setLinked(false);
    EXPECT_EQ(-1, m_page->WriteMacros({0}));
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
}

TEST_F(MousePageTest, MacroFileNamesFromTheMacroListStayInTheDevicesFolder)
{
    AttachMouse(kT4416, false);
    m_page->OnConnected();
    ASSERT_TRUE(WriteMacroList(m_page->GetUserDataFolder(), "..\\..\\elsewhere"));
    Json::Value outside;
    outside["Events"] = Events(3);
    const std::wstring escaped = m_page->GetUserDataFolder() + L"..\\..\\elsewhere.mac";
    ASSERT_TRUE(WriteJsonFile(escaped.c_str(), outside));

    ASSERT_EQ(0, m_page->WriteMacros({0}));
    const sim::Bytes image = m_mouse->read(sim::MemoryArea::Macros, 0, 32);
    EXPECT_EQ(0x55AA, WordAt(image, 0));
    EXPECT_EQ(0, WordAt(image, 18));  // an entry without events
    DeleteFileW(escaped.c_str());
}

}  // namespace
