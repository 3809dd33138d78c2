// Deleting a macro through the main window's handler on a mouse page with three profiles: the question
// comes first, a confirmed delete renumbers the macro keys of every profile file, a cancelled one changes
// no file at all.
#include "tests/app/profiles/CommandHostWnd.h"

#include "tests/devices/MousePageFixture.h"
#include "tests/macro/MacroPanelWindow.h"

#include "PagePanelBuilder.h"

#include "app/PagePanels.h"
#include "link/JsonFile.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/MsgWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr int kT4416 = 7;
constexpr int32_t kMacro0 = 0x700000;        // plays macro 0 by its end mode
constexpr int32_t kMacro1 = 0x700100;
constexpr int32_t kMacro2Repeated = 0x710200;  // plays macro 2 repeatedly
const char* const kProfileIds[] = {"2026_01_01_00_00_00_100", "2026_01_01_00_00_00_101", "2026_01_01_00_00_00_102"};

class MacroHostWnd : public CommandHostWnd {
public:
    using CMainWnd::OnDeleteMacroClick;
};

class MacroDeleteTest : public MousePageTest {
protected:
    void SetUp() override
    {
        MousePageTest::SetUp();
        AttachMouse(kT4416, false);
        m_page->SetDeviceKind(kPageKindMouse, 0);
        m_page->SetProfileName(Wide(kProfileIds[0]).c_str());
        m_folder = m_page->GetUserDataFolder();
        CreateDirectoryW(m_folder.c_str(), nullptr);

        macrotest::PrepareSkin();
        m_macros = m_panels.Build<CMacroControlUI>(*m_page, L"MacroControl.xml");
        ASSERT_NE(nullptr, m_macros);
        m_macros->SetMacroFolder(m_folder);
        m_macros->LoadMacroList();
        for (int i = 0; i < 3; ++i) ASSERT_FALSE(m_macros->AddMacro().IsEmpty());

        // Profile 0 is the current one and plays macro 1 on key 3; profile 1 plays every macro, profile 2 none.
        WriteProfileList();
        WriteProfile(0, {});
        WriteProfile(1, {{0, kMacro0}, {1, kMacro1}, {2, kMacro2Repeated}});
        WriteProfile(2, {});
        m_page->OnConnected();
        // The mouse's own key table came with the connect; the user then put macro 1 on key 3.
        std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
        ASSERT_GT(keys.size(), 3u);
        keys[3].current = UnpackKeyFunction(kMacro1, keys[3].current.keyIndex);
        m_page->SetKeyAssignments(keys);
        m_page->SaveProfile();
        ASSERT_EQ(kMacro1, Assignment(0, 3));

        auto* profiles = new CDeviceProfileUI;
        auto* combo = new CComboUI;
        combo->SetName(_T("device_profile_combo"));
        profiles->Add(combo);
        profiles->SetNoticeSink([](const std::wstring&) {});
        m_page->Add(profiles);
        profiles->SetFolders(m_folder, m_page->GetDefaultProfilePath());
        profiles->LoadProfileList();
        ASSERT_EQ(0, profiles->GetSelectedIndex());

        m_host.page = m_page.get();
    }

    static std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }
    std::wstring ProfileFile(int profile) const { return m_folder + Wide(kProfileIds[profile]) + L".Json"; }

    void WriteProfileList()
    {
        Json::Value list(Json::objectValue);
        for (int i = 0; i < 3; ++i) {
            Json::Value entry(Json::objectValue);
            entry["profilename"] = "Profile " + std::to_string(i);
            entry["profileUUID"] = kProfileIds[i];
            list["profilelist"].append(entry);
        }
        list["profileselect"] = 0;
        ASSERT_TRUE(WriteJsonFile((m_folder + L"ProfileList.ini").c_str(), list));
    }

    // The shipped defaults with the given keys set to the given functions.
    void WriteProfile(int profile, const std::vector<std::pair<int, int32_t>>& keys)
    {
        Json::Value document = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
        ASSERT_TRUE(document["Device"][0]["KeyList"].isArray());
        for (const auto& key : keys) document["Device"][0]["KeyList"][key.first]["Assignment"] = key.second;
        ASSERT_TRUE(WriteJsonFile(ProfileFile(profile).c_str(), document));
    }

    int32_t Assignment(int profile, int key) const
    {
        return ReadJsonFile(ProfileFile(profile).c_str())["Device"][0]["KeyList"][key]["Assignment"].asInt();
    }
    int32_t DefaultAssignment(int profile, int key) const
    {
        return ReadJsonFile(ProfileFile(profile).c_str())["Device"][0]["KeyList"][key]["DefaultAssignment"].asInt();
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> files;
        for (int i = 0; i < 3; ++i) files.push_back(ReadWholeFile(ProfileFile(i)));
        files.push_back(ReadWholeFile(m_folder + L"macro.config"));
        return files;
    }

    UINT_PTR TagOfMacro(int index) { return m_macros->GetMacroRow(index)->GetTag(); }

    std::wstring m_folder;
    PagePanelBuilder m_panels;            // outlives the page, which the base fixture's TearDown removes
    CMacroControlUI* m_macros = nullptr;  // owned by the page
    MacroHostWnd m_host;
};

TEST_F(MacroDeleteTest, CancellingTheQuestionChangesNoFileAndKeepsTheMacro)
{
    const std::vector<std::string> before = Files();
    for (int answer : {MSGWND_RESULT_CANCEL, MSGWND_RESULT_CLOSE}) {
        SCOPED_TRACE(answer);
        m_host.messages.clear();
        m_host.answers = {answer};

        m_host.OnDeleteMacroClick(TagOfMacro(1));

        EXPECT_EQ(m_host.messages, std::vector<std::wstring>{L"message_text_2"});
        EXPECT_EQ(before, Files());
        EXPECT_EQ(3, m_macros->GetMacroCount());
        EXPECT_EQ(kMacro1, PackKeyFunction(m_page->GetKeyAssignments()[3].current));
    }
}

TEST_F(MacroDeleteTest, ConfirmedDeleteRenumbersTheMacroKeysOfEveryProfile)
{
    const std::string untouched = ReadWholeFile(ProfileFile(2));
    const std::wstring deletedGuid = m_macros->GetMacroRow(1)->GetUserData().GetData();
    m_host.answers = {MSGWND_RESULT_CONFIRM};

    m_host.OnDeleteMacroClick(TagOfMacro(1));

    EXPECT_EQ(m_host.messages, std::vector<std::wstring>{L"message_text_2"});
    // Another profile: the deleted macro's key gets its default back, a later macro's key moves down one.
    EXPECT_EQ(kMacro0, Assignment(1, 0));
    EXPECT_EQ(DefaultAssignment(1, 1), Assignment(1, 1));
    EXPECT_EQ(0x710100, Assignment(1, 2));
    EXPECT_EQ(untouched, ReadWholeFile(ProfileFile(2)));
    // The current profile, in memory and in its file.
    EXPECT_EQ(DefaultAssignment(0, 3), PackKeyFunction(m_page->GetKeyAssignments()[3].current));
    EXPECT_EQ(DefaultAssignment(0, 3), Assignment(0, 3));
    // The macro is gone from the list and its file.
    ASSERT_EQ(2, m_macros->GetMacroCount());
    const Json::Value list = ReadJsonFile((m_folder + L"macro.config").c_str());
    ASSERT_EQ(2u, list["MacroInfo"].size());
    EXPECT_EQ("macro_1", list["MacroInfo"][0]["MacroName"].asString());
    EXPECT_EQ("macro_3", list["MacroInfo"][1]["MacroName"].asString());
    for (int i = 0; i < 2; ++i) EXPECT_NE(deletedGuid, m_macros->GetMacroRow(i)->GetUserData().GetData());
}

TEST_F(MacroDeleteTest, AMacroNoKeyOfTheCurrentProfilePlaysGoesWithoutAQuestion)
{
    m_host.OnDeleteMacroClick(TagOfMacro(2));

    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_EQ(DefaultAssignment(1, 2), Assignment(1, 2));
    EXPECT_EQ(kMacro0, Assignment(1, 0));
    EXPECT_EQ(kMacro1, Assignment(1, 1));
    EXPECT_EQ(kMacro1, PackKeyFunction(m_page->GetKeyAssignments()[3].current));
    EXPECT_EQ(2, m_macros->GetMacroCount());
}

// The mouse's macro memory after a confirmed delete: the key of the deleted macro plays its default, the key
// of a later macro plays it under its new number, and the mouse holds just that macro, at the position its key
// names.
TEST_F(MacroDeleteTest, AConfirmedDeleteLeavesTheMouseWithTheRenumberedMacros)
{
    // Each macro's file holds one key press of its own: usages 4, 5, 6.
    for (int i = 0; i < 3; ++i) {
        Json::Value event;
        event["Action"] = "down";
        event["Button"] = 4 + i;
        event["Type"] = 10;
        event["Delay"] = "10";
        Json::Value file;
        file["Events"].append(event);
        const std::wstring guid = m_macros->GetMacroRow(i)->GetUserData().GetData();
        ASSERT_TRUE(WriteJsonFile((m_folder + guid + L".mac").c_str(), file));
    }
    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    keys[4].current = UnpackKeyFunction(kMacro2Repeated, keys[4].current.keyIndex);
    m_page->SetKeyAssignments(keys);
    m_page->SaveProfile();
    ASSERT_GE(m_page->GetKeySlot(3), 0);
    ASSERT_GE(m_page->GetKeySlot(4), 0);
    m_host.answers = {MSGWND_RESULT_CONFIRM};

    m_host.OnDeleteMacroClick(TagOfMacro(1));

    EXPECT_EQ(m_host.messages, std::vector<std::wstring>{L"message_text_2"});
    EXPECT_EQ(DefaultAssignment(0, 3), Assignment(0, 3));
    EXPECT_EQ(0x710100, Assignment(0, 4));
    // One entry of one event: 16 + 2 + 4 + 4 bytes; the event is the press of usage 6 after 10 ms.
    const sim::Bytes image = m_mouse->read(sim::MemoryArea::Macros, 0, 26);
    EXPECT_EQ((sim::Bytes{0xAA, 0x55, 26, 0, 1, 0}), sim::Bytes(image.begin(), image.begin() + 6));
    EXPECT_EQ((sim::Bytes{18, 0, 1, 0, 0, 0, 0x0A, 0x00, 0x8A, 6}), sim::Bytes(image.begin() + 16, image.end()));
    EXPECT_EQ((sim::Bytes{0x71, 0, 0}), m_mouse->read(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(4), 3));
    const sim::Bytes defaultKey3 = {static_cast<uint8_t>(DefaultAssignment(0, 3) >> 16),
                                    static_cast<uint8_t>(DefaultAssignment(0, 3) >> 8),
                                    static_cast<uint8_t>(DefaultAssignment(0, 3))};
    EXPECT_EQ(defaultKey3, m_mouse->read(sim::MemoryArea::KeyFunctions, 3 * m_page->GetKeySlot(3), 3));
}

}  // namespace
