// Connecting a mouse page: the device read, the profile file it creates, loads or sets aside, and the
// device's settings block taken into the page and the profile.
#include "MousePageFixture.h"

#include "link/DeviceAction.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "sim/ModelCatalog.h"
#include "tests/link/MessageOnlyWindow.h"

#include <vector>

namespace {

constexpr int kT4416 = 7;  // extended settings layout

struct LinkCase {
    const char* name;
    bool receiver;
};

class MouseConnectTest : public MousePageTest, public ::testing::WithParamInterface<LinkCase> {};

// The mouse plugged in again, refusing one read while the page connects.
// The page reads the mouse, which refuses one command while it does.
void ReadRefusing(CTolvarenMouseDevice& page, sim::CommandProduct& mouse, int command)
{
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.value = 0xFF;
    refuse.command = command;
    mouse.addFault(refuse);
    page.OnConnected();
    mouse.clearFaults();
}

void ConnectAgainRefusing(CTolvarenMouseDevice& page, sim::CommandProduct& mouse, int command)
{
    DeviceCommandChannel& channel = page.CommandChannel();
    channel.SetConnected(false);
    channel.SetConnected(true);
    ReadRefusing(page, mouse, command);
}

TEST_P(MouseConnectTest, ReadsTheMouseAndCreatesItsProfileFromTheDefaults)
{
    AttachMouse(kT4416, GetParam().receiver);
    ASSERT_FALSE(FileExists(ProfilePath()));

    m_page->OnConnected();

    // Device information, identity and key-slot map.
    EXPECT_EQ(m_mouse->keySlots(), m_page->DeviceInfoBlock()[5]);
    EXPECT_EQ(0x5A, m_page->DeviceIdBlock()[0]);
    EXPECT_EQ(sim::findModel(kT4416)->deviceId, m_page->DeviceIdBlock()[3]);
    for (int key = 0; key < 5; ++key) EXPECT_GE(m_page->GetKeySlot(key), 0) << key;
    const auto triples = sim::mouseKeyTriples();
    EXPECT_EQ(triples[m_page->GetKeySlot(0)][1], 0x01);

    // The profile file exists, made from the defaults, with the device's settings block in it.
    const Json::Value entry = ProfileEntry();
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(11u, entry["KeyList"].size());
    EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());  // the DPI itself on this sensor
    EXPECT_EQ(800, entry["DPIStages"]["StageDPIs"][1]["StageDPIX"].asInt());
    EXPECT_EQ(3, entry["ReportStages"]["StageActive"].asInt());
    EXPECT_EQ(5, entry["SystemStages"]["Sleep"].asInt());          // 300 s on the device
    EXPECT_EQ(500, entry["SystemStages"]["DoubleClickTime"].asInt());  // only in the profile

    const MouseSystemSettings settings = m_page->GetSystemSettings();
    EXPECT_EQ(3, settings.reportRate);
    EXPECT_EQ(5, settings.sleep);
    EXPECT_EQ(4, m_page->LightState().bytes[DeviceLightState::kBrightness]);
    EXPECT_EQ(2, m_page->LightState().bytes[DeviceLightState::kSpeed]);  // 4 - 2
    EXPECT_EQ(0xFF, m_page->LightState().bytes[DeviceLightState::kRed]);
}

// Firmware that leaves its identity unanswered, in the action of the device tab's connect: the identity is not
// used, so the rest is read as from any mouse and every write goes to it.
TEST_P(MouseConnectTest, AnIdentityLeftUnansweredStopsNothingOfTheConnect)
{
    AttachMouse(kT4416, GetParam().receiver);
    sim::CommandFault withhold;
    withhold.kind = sim::CommandFault::Kind::NoReply;
    withhold.command = CMD_READ_DEVICE_ID;
    m_mouse->addFault(withhold);
    {
        DeviceActionScope connect;
        m_page->OnConnected();
    }
    EXPECT_GE(m_mouse->counters().faultsTaken, 1);
    EXPECT_TRUE(m_page->CommandChannel().IsAnswering());
    EXPECT_TRUE(m_page->BlocksRead().WasRead(DeviceBlock::KeyLayout));
    EXPECT_TRUE(m_page->BlocksRead().WasRead(DeviceBlock::SettingsBlock));
    EXPECT_TRUE(m_page->DpiRange().Known());
    for (int key = 0; key < 5; ++key) EXPECT_GE(m_page->GetKeySlot(key), 0) << key;

    DeviceActionScope write;
    EXPECT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(1, m_page->WriteCurrentKeyTable(0));
}

INSTANTIATE_TEST_SUITE_P(Links, MouseConnectTest,
                         ::testing::Values(LinkCase{"Cable", false}, LinkCase{"Receiver", true}),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; });

// The main window's messages as it receives them: (message, wParam, sent through the program's gate).
struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    bool admitted;
};
std::vector<ReceivedMessage> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UIMSG_FIRMWARE_INFO_CHANGED || message == UIMSG_SHOW_MODIFY_TIP)
        g_received.push_back({message, wParam, OwnMessages::Admit(message, wParam, lParam)});
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(MousePageTest, MainWindowHearsOfTheConnectAndOfEachSettingsWrite)
{
    HWND window = CreateProcedureWindow(L"KestroMouseTestMainWindow", RecordingProc);
    ASSERT_NE(nullptr, window);
    g_received.clear();
    m_page->SetMainWindow(window);
    AttachMouse(kT4416, false);

    m_page->OnConnected();
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(UIMSG_FIRMWARE_INFO_CHANGED, g_received[0].message);
    EXPECT_EQ(static_cast<WPARAM>(kT4416), g_received[0].wParam);
    EXPECT_TRUE(g_received[0].admitted);

    m_page->WriteSettingsBlock(0, 0, 0, 0, 0);
    ASSERT_EQ(2u, g_received.size());
    EXPECT_EQ(UIMSG_SHOW_MODIFY_TIP, g_received[1].message);
    EXPECT_EQ(1u, g_received[1].wParam);

    m_page->SetMainWindow(nullptr);
    DestroyWindow(window);
}

TEST_F(MousePageTest, ReceiverWithoutItsMouseStillGivesAProfileButReadsNothing)
{
    AttachMouse(kT4416, true, false);
    m_page->OnConnected();

    EXPECT_EQ(0, m_page->DeviceInfoBlock()[5]);
    EXPECT_EQ(-1, m_page->GetKeySlot(0));
    const Json::Value entry = ProfileEntry();
    // The defaults, untouched by any device data.
    EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());
    EXPECT_EQ(10, entry["SystemStages"]["Sleep"].asInt());
    EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
}

TEST_F(MousePageTest, KeysOfAnEarlierConnectNeverReachTheProfileOrTheMouse)
{
    AttachMouse(kT4416, false);
    m_page->OnConnected();
    // The user gives the back button the forward button's function.
    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    keys[3].current.type = 0x10;
    keys[3].current.code = 0x08;
    m_page->SetKeyAssignments(keys);
    m_page->SaveProfile();
    const int chosen = ProfileEntry()["KeyList"][3]["Assignment"].asInt();

    // Plugged in again, before this connect's reads: the earlier connect's key functions are not taken.
    m_page->CommandChannel().SetConnected(false);
    m_page->CommandChannel().SetConnected(true);
    EXPECT_EQ(0, m_page->SyncKeyTableFromDevice());
    EXPECT_EQ(chosen, ProfileEntry()["KeyList"][3]["Assignment"].asInt());

    // Connected again, the mouse refuses its key functions.
    ConnectAgainRefusing(*m_page, *m_mouse, 0x08);

    EXPECT_EQ(chosen, ProfileEntry()["KeyList"][3]["Assignment"].asInt());
    // Without this connect's key codes no key table is built: the mouse keeps every button.
    const sim::Bytes functions = m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 33);
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ(functions, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 33));
    EXPECT_EQ((sim::Bytes{0x10, 0x01, 0x00}), sim::Bytes(functions.begin(), functions.begin() + 3));

    // Read once more on this connect, the mouse refuses its key codes: the layout this connect read before them
    // stands no more.
    m_page->OnConnected();
    ReadRefusing(*m_page, *m_mouse, 0x07);
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ(functions, m_mouse->read(sim::MemoryArea::KeyFunctions, 0, 33));
}

// Connected again, the mouse does not give its information block: nothing of the earlier connect's block stands
// in for it, neither the key-slot count of the light frames nor the DPI range a typed DPI is converted with.
TEST_F(MousePageTest, AnInformationBlockNotReadLeavesNoRangeOrSlotCountOfTheConnectBefore)
{
    AttachMouse(kT4416, false);
    m_page->OnConnected();
    ASSERT_TRUE(m_page->DpiRange().Known());
    ASSERT_NE(0, m_page->DeviceInfoBlock()[5]);

    ConnectAgainRefusing(*m_page, *m_mouse, 0x03);

    EXPECT_FALSE(m_page->DpiRange().Known());
    EXPECT_EQ(0, m_page->DeviceInfoBlock()[5]);
    EXPECT_FALSE(m_page->BlocksRead().WasRead(DeviceBlock::DeviceInformation));
}

TEST_F(MousePageTest, ExistingProfileIsLoadedNotReplaced)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    profile["Device"][0]["SystemStages"]["DoubleClickTime"] = 777;
    ASSERT_TRUE(WriteJsonFile((m_page->GetUserDataFolder() + kProfileName + L".Json").c_str(), profile));
    AttachMouse(kT4416, false);

    m_page->OnConnected();

    EXPECT_EQ(777, m_page->GetSystemSettings().doubleClickTime);
    const Json::Value entry = ProfileEntry();
    EXPECT_EQ(777, entry["SystemStages"]["DoubleClickTime"].asInt());
    EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());  // the mouse's first stage
}

TEST_F(MousePageTest, MacroOnTheDeviceLeavesTheProfilesAssignment)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    profile["Device"][0]["KeyList"][2]["Assignment"] = 0x700500;  // macro 5
    ASSERT_TRUE(WriteJsonFile((m_page->GetUserDataFolder() + kProfileName + L".Json").c_str(), profile));
    AttachMouse(kT4416, false);
    m_mouse->write(sim::MemoryArea::KeyFunctions, 0, {0x70, 0x00, 0x00, 0x70, 0x00, 0x00, 0x70, 0x00, 0x00});

    m_page->OnConnected();

    const KeyFunction key2 = m_page->GetKeyAssignments()[2].current;
    EXPECT_EQ(0x70, key2.type);
    EXPECT_EQ(5, key2.code);
}

TEST_F(MousePageTest, DamagedProfileIsKeptAside)
{
    const std::string damaged = "{ \"Device\": [ { broken";
    ASSERT_TRUE(WriteWholeFile(ProfilePath(), damaged));
    AttachMouse(kT4416, false);

    m_page->OnConnected();

    EXPECT_EQ(damaged, ReadWholeFile(ProfilePath() + L".damaged"));
    const Json::Value entry = ProfileEntry();
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());  // the mouse's first stage
}

// User files no editor of the program writes: nesting deeper than the JSON reader takes, a byte-order mark.
// The connect must neither throw nor lose what the user has; a damaged profile is kept aside.
TEST_F(MousePageTest, HostileUserFilesNeitherStopTheConnectNorLoseTheUsersData)
{
    const std::string tooDeep = std::string(5000, '[') + std::string(5000, ']');
    // Far beyond what the program writes: parsed on the UI thread these would hold the window for seconds.
    std::string hugeProfile = "{\"Device\":[{\"pad\":\"" + std::string(3 * 1024 * 1024, 'x') + "\"}]}";
    std::string manyMacros = "{\"MacroInfo\":[";
    for (int i = 0; i < 100000; ++i) manyMacros += i ? ",{\"MacroName\":\"m\"}" : "{\"MacroName\":\"m\"}";
    manyMacros += "]}";
    struct Case {
        const char* what;
        const wchar_t* file;  // in the user folder
        std::string content;
        bool profileKeptAside;
    };
    const Case cases[] = {
        {"profile nested too deep", L"test-profile.Json", tooDeep, true},
        {"macro list nested too deep", L"macro.config", tooDeep, false},
        {"light list nested too deep", L"obrec_light.config", tooDeep, false},
        {"profile beyond its size limit", L"test-profile.Json", hugeProfile, true},
        {"macro list of a hundred thousand entries", L"macro.config", manyMacros, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring path = m_page->GetUserDataFolder() + c.file;
        ASSERT_TRUE(WriteWholeFile(path, c.content));
        m_bus.reset();  // one bus at a time
        AttachMouse(kT4416, false);

        EXPECT_NO_THROW(m_page->OnConnected());

        EXPECT_EQ(c.profileKeptAside, FileExists(ProfilePath() + L".damaged"));
        const Json::Value entry = ProfileEntry();
        ASSERT_TRUE(entry.isObject());
        EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());  // the mouse's first stage
        if (!c.profileKeptAside) {
            EXPECT_EQ(c.content, ReadWholeFile(path));  // read only, left as it is
        }
        DeleteFileW(path.c_str());
        DeleteFileW(ProfilePath().c_str());
        DeleteFileW((ProfilePath() + L".damaged").c_str());
    }
}

TEST_F(MousePageTest, ProfileSavedWithAByteOrderMarkIsTheUsersProfile)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    profile["Device"][0]["SystemStages"]["DoubleClickTime"] = 777;
    ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
    ASSERT_TRUE(WriteWholeFile(ProfilePath(), "\xEF\xBB\xBF" + ReadWholeFile(ProfilePath())));
    AttachMouse(kT4416, false);

    m_page->OnConnected();

    EXPECT_FALSE(FileExists(ProfilePath() + L".damaged"));
    EXPECT_EQ(777, ProfileEntry()["SystemStages"]["DoubleClickTime"].asInt());
}

// Settings-block replies that are cut or answer another command are no settings: the profile keeps what
// it had instead of zeros or shifted values.
TEST_F(MousePageTest, CutOrForeignSettingsRepliesNeverReachTheProfile)
{
    using K = sim::CommandFault::Kind;
    struct Case {
        const char* what;
        sim::CommandFault fault;
    };
    const Case cases[] = {
        {"cut after 20 bytes", {K::ShortReply, CMD_READ_PROFILE_BLOCK, -1, -1, 0, 20}},
        {"another command's echo", {K::WrongEcho, CMD_READ_PROFILE_BLOCK, -1, -1, 0, CMD_READ_STATUS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_bus.reset();  // one bus at a time
        AttachMouse(kT4416, false);
        m_mouse->addFault(c.fault);
        // The user's profile holds the shipped defaults.
        ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), ReadJsonFile(m_page->GetDefaultProfilePath().c_str())));

        m_page->OnConnected();

        // A connect whose block never came whole takes nothing of it: the profile keeps the shipped defaults,
        // not the device's (8) and not zeros.
        const Json::Value entry = ProfileEntry();
        ASSERT_TRUE(entry.isObject());
        EXPECT_EQ(400, entry["DPIStages"]["StageDPIs"][0]["StageDPIX"].asInt());
        EXPECT_EQ(10, entry["SystemStages"]["Sleep"].asInt());
        DeleteFileW(ProfilePath().c_str());
    }
}

// The tab's presence checks ask this: only a receiver that is open and reports its mouse counts.
TEST_F(MousePageTest, LinkIsOnlineOnlyThroughAnOpenReceiverWithItsMouse)
{
    AttachMouse(kT4416, true, true);
    EXPECT_EQ(1, m_page->IsLinkOnline());
    m_mouse->setLinked(false);
    EXPECT_EQ(0, m_page->IsLinkOnline());
    m_mouse->setLinked(true);
    m_page->CommandChannel().SetConnected(false);  // the receiver was pulled
    EXPECT_EQ(0, m_page->IsLinkOnline());

    m_bus.reset();
    AttachMouse(kT4416, false);
    EXPECT_EQ(0, m_page->IsLinkOnline());
}

TEST_F(MousePageTest, DeviceBytesOutOfRangeAreBounded)
{
    AttachMouse(kT4416, false);
    // Active stage 200, speed 9, brightness 80, report rate 50, unknown stabilisation value.
    m_mouse->write(sim::MemoryArea::Settings, 2, {80, 9});
    m_mouse->write(sim::MemoryArea::Settings, 11, {50, 200});
    m_mouse->write(sim::MemoryArea::Settings, 97, {3});

    m_page->OnConnected();

    EXPECT_EQ(kMaxBrightnessStep, m_page->LightState().bytes[DeviceLightState::kBrightness]);
    EXPECT_EQ(0, m_page->LightState().bytes[DeviceLightState::kSpeed]);
    EXPECT_EQ(0, m_page->GetSystemSettings().reportRate);
    EXPECT_EQ(0, m_page->GetSystemSettings().stabilization);
    EXPECT_EQ(0, ProfileEntry()["DPIStages"]["StageActive"].asInt());
}

}  // namespace
