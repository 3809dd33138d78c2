// The keyboard's exchanges byte for byte against the simulated keyboard: the settings block written
// from the profile, the key-table upload with its macro renumbering, and what failed or hostile
// exchanges leave behind.
#include "DeviceInfoNotices.h"
#include "KeyboardPageFixture.h"

#include "link/DeviceCommand.h"

#include <cstring>

namespace {

// With this model the simulated keyboard reports 125 key slots, the number behind the byte counts
// checked below.
constexpr int kModel = 5;
// These are key indexes. Below 104 an index is also the key's slot on the keyboard, so kKeyA * 3 =
// 192 is the byte offset of A's three function bytes in the keyboard's memory.
constexpr int kKeyA = 64;
constexpr int kKeyS = 65;
constexpr int kKeyD = 66;
constexpr int kKeyF = 67;

// The fault is tied to one command, so the keyboard goes on answering the others and a test can
// place the failure at a chosen step of an exchange. A caller can narrow it further by setting an
// offset.
sim::CommandFault Refuse(int command)
{
    sim::CommandFault fault;
    fault.kind = sim::CommandFault::Kind::Status;
    fault.value = 0xFF;
    fault.command = command;
    return fault;
}

// The block sent is made of two sources: the profile for the bytes the page knows, and the block
// read at connect for the rest. Both marker bytes must therefore be in the keyboard before
// OnConnected.
TEST_F(KeyboardPageTest, SettingsBlockCarriesTheProfileAndKeepsTheDevicesOtherBytes)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Settings, 10, {0x5A});  // a byte the page does not interpret
    m_keyboard->write(sim::MemoryArea::Settings, 16, {0x77});  // cleared by the page
    m_page->OnConnected();

    KeyboardSystemSettings settings = m_page->GetSystemSettings();
    settings.pollingRate = 2;
    settings.winFlag = 1;
    settings.key6Flag = 1;
    settings.wFlag = 1;
    m_page->SetSystemSettings(settings);
    LightInfo light = m_page->GetLightInfo();
    light.mode = 3;  // no mode list: the position is the device code
    light.brightness = 2;
    light.speed = 0;
    light.direction = 1;
    light.red = 0x11;
    light.green = 0x22;
    light.blue = 0x33;
    light.kwpbMode = 3;
    light.customGroup = 2;
    m_page->SetLightInfo(light);
    m_page->SaveProfile();
    // Drops the connect's requests, so that the log checked at the end holds the write alone.
    m_keyboard->clearLog();

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    // Positions count from the leading profile byte at 0: mode 1, brightness 2, speed 3, direction
    // 4, colour 6 to 8, KWPB mode 18, the three key flags 19 to 21, polling rate 22, custom group
    // 25.
    EXPECT_EQ(3, block[1]);
    EXPECT_EQ(2, block[2]);
    EXPECT_EQ(4, block[3]);  // speed 0 is sent as 4
    EXPECT_EQ(1, block[4]);
    EXPECT_EQ(0x11, block[6]);
    EXPECT_EQ(0x22, block[7]);
    EXPECT_EQ(0x33, block[8]);
    EXPECT_EQ(0x5A, block[10]);
    EXPECT_EQ(0, block[16]);
    EXPECT_EQ(3, block[18]);
    EXPECT_EQ(1, block[19]);
    EXPECT_EQ(1, block[20]);
    EXPECT_EQ(1, block[21]);
    EXPECT_EQ(2, block[22]);
    EXPECT_EQ(2, block[25]);
    // Begin, the whole block in one chunk, end.
    const auto log = m_keyboard->log();
    // There is no read among the three requests, so the 0x5A at position 10 came from the copy the
    // page took at connect. A page that skipped that read would have nothing to preserve it with.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(CMD_BEGIN_CONFIG, log[0].command);
    EXPECT_EQ(CMD_WRITE_PROFILE_BLOCK, log[1].command);
    // The 34 bytes are the leading profile byte and the 33 bytes of profile 0. The bytes of
    // profile n start behind offset n * 33.
    EXPECT_EQ(34, log[1].length);
    EXPECT_EQ(0, log[1].offset);
    EXPECT_EQ(CMD_END_CONFIG, log[2].command);
}

// Values beyond the page's controls, from an imported profile or from the device, are bounded: flags to 0 or
// 1, the KWPB mode and polling rate to their options, the light mode to the page's mode list.
TEST_F(KeyboardPageTest, ValuesBeyondTheControlsAreBoundedFromProfileAndDevice)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    // The connect has just created this file, so the edit starts from a complete profile and
    // changes only the values under test.
    Json::Value profile = ReadJsonFile(ProfilePath().c_str());
    Json::Value& entry = profile["Device"][0];
    for (const char* key : {"Fx", "MultiColor", "KWPBLedMode", "SelectItem"}) entry["LightInfo"][key] = 255;
    for (const char* key : {"WFlag", "Key6Flag", "WinFlag", "PollingRate"}) entry["SystemStages"][key] = 255;
    ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
    // Takes the edited file into the page; the write that follows then has the oversized values to
    // deal with.
    m_page->LoadProfile();

    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));

    const sim::Bytes block = DeviceBlock(0);
    // Only the upper limit is checked, so the test leaves open which allowed value an oversized
    // one becomes.
    for (size_t at : {4u, 5u, 19u, 20u, 21u}) EXPECT_LE(block[at], 1) << at;
    EXPECT_LE(block[18], 3);
    EXPECT_LE(block[22], 3);

    // The same bytes from the device.
    m_keyboard->write(sim::MemoryArea::Settings, 4, {0xFF, 0xFF});
    // Positions 18 to 22 together with 4 and 5 above are the same seven settings that the profile
    // part set to 255.
    m_keyboard->write(sim::MemoryArea::Settings, 18, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    m_page->OnConnected();
    const KeyboardSystemSettings settings = m_page->GetSystemSettings();
    EXPECT_LE(settings.wFlag, 1);
    EXPECT_LE(settings.key6Flag, 1);
    EXPECT_LE(settings.winFlag, 1);
    EXPECT_LE(settings.pollingRate, 3);
    const LightInfo light = m_page->GetLightInfo();
    EXPECT_LE(light.direction, 1);
    EXPECT_LE(light.multiColor, 1);
    EXPECT_LE(light.kwpbMode, 3);
    // The connect also copies the device's settings into the profile file, so the limit has to
    // hold there and not just in the page's members.
    EXPECT_LE(ProfileEntry()["SystemStages"]["PollingRate"].asInt(), 3);
}

// Modes 29 and 30 do not go out as their own numbers, unlike mode 3 in the first test: the mode
// byte carries 0xFE for both.
TEST_F(KeyboardPageTest, SoftwareModesAreSentAsKeepTheDevicesLighting)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    for (uint8_t mode : {29, 30}) {
        LightInfo light = m_page->GetLightInfo();
        light.mode = mode;
        m_page->SetLightInfo(light);
        ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
        EXPECT_EQ(0xFE, DeviceBlock(0)[1]) << int(mode);
    }
}

// With profile 2 current, its block starts at 2 * 33 = 66, so the mode is at 67 and the polling
// rate at 88. Reading profile 0's block instead would miss the 7 and the colour 9, 8, 7.
TEST_F(KeyboardPageTest, SettingsBlockOfTheDevicesCurrentProfileIsRead)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Settings, 0, {2});
    m_keyboard->write(sim::MemoryArea::Settings, 2 * 33 + 1, {7, 1, 0, 1, 1, 9, 8, 7});
    m_keyboard->write(sim::MemoryArea::Settings, 2 * 33 + 22, {2});

    m_page->OnConnected();

    const uint8_t* state = m_page->LightState().bytes;
    EXPECT_EQ(2, state[DeviceLightState::kProfile]);
    EXPECT_EQ(7, state[DeviceLightState::kMode]);  // not in the (empty) mode list: the code itself
    EXPECT_EQ(1, state[DeviceLightState::kBrightness]);
    EXPECT_EQ(4, state[DeviceLightState::kSpeed]);  // byte 0 reads as speed 4
    EXPECT_EQ(9, state[DeviceLightState::kRed]);
    EXPECT_EQ(2, m_page->GetSystemSettings().pollingRate);
    // Position 0 of the page's copy names the profile the block belongs to.
    EXPECT_EQ(2, m_page->SettingsBlock()[0]);
    EXPECT_EQ(7, ProfileEntry()["LightInfo"]["SelectItem"].asInt());
}

// A macro key is uploaded with the macro's position in the list of assigned macros, not with its
// profile number. The list follows key order, takes each macro once and leaves out numbers without
// a macro: A, S, D and F use 5, 2, 5 and 6, which gives {5, 2}, so 5 goes up as 0 and 2 as 1.
TEST_F(KeyboardPageTest, KeyTableUploadRenumbersMacrosAndKeepsTheProfilesNumbers)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    WriteMacroList(6);
    std::vector<KeyAssignmentEntry> keys = m_page->GetKeyAssignments();
    keys[kKeyA].current = {kKeyA, 0x70, 5, 0};
    keys[kKeyS].current = {kKeyS, 0x71, 2, 0};
    keys[kKeyD].current = {kKeyD, 0x70, 5, 0};
    keys[kKeyF].current = {kKeyF, 0x70, 6, 0};  // no macro 6: the key's own function goes up
    keys[0].current = {0, 0x20, 0, 0x05};       // Esc does B
    m_page->SetKeyAssignments(keys);

    EXPECT_EQ((std::vector<int>{5, 2}), m_page->CollectAssignedMacros());
    m_keyboard->clearLog();
    ASSERT_EQ(1, m_page->WriteCurrentKeyTable(0));

    // Reads one slot more than the 125 the upload covers; three bytes per slot are type, code and
    // parameter.
    const sim::Bytes functions = m_keyboard->read(sim::MemoryArea::KeyFunctions, 0, 126 * 3);
    auto slotBytes = [&](int slot) { return sim::Bytes(functions.begin() + slot * 3, functions.begin() + slot * 3 + 3); };
    EXPECT_EQ((sim::Bytes{0x70, 0, 0}), slotBytes(kKeyA));
    // Only the number is replaced; the type byte 0x71 goes up as assigned.
    EXPECT_EQ((sim::Bytes{0x71, 1, 0}), slotBytes(kKeyS));
    EXPECT_EQ((sim::Bytes{0x70, 0, 0}), slotBytes(kKeyD));
    EXPECT_EQ((sim::Bytes{0x20, 0, 0x09}), slotBytes(kKeyF));
    EXPECT_EQ((sim::Bytes{0x20, 0, 0x05}), slotBytes(0));
    // The profile and the page keep the macro numbers.
    EXPECT_EQ(5, m_page->GetKeyAssignments()[kKeyA].current.code);
    EXPECT_EQ(6, m_page->GetKeyAssignments()[kKeyF].current.code);
    // 3 x 125 key bytes in chunks of 56.
    int written = 0;
    for (const sim::CommandRecord& record : m_keyboard->log())
        if (record.command == CMD_WRITE_KEY_ASSIGNMENTS) written += record.length;
    // 375 bytes need seven requests, six of 56 and a last one of 39, so the lengths are summed
    // instead of counting requests.
    EXPECT_EQ(125 * 3, written);
    // The log was cleared after the connect, so this one request belongs to the upload itself.
    EXPECT_EQ(1, RequestsOf(CMD_READ_DEVICE_INFO));
}

// The keyboard holds macro positions of its last upload (which may have failed half-way): none of them reaches
// the profile, whether the profile's key plays a macro (A plays macro 5) or something else (S types S).
TEST_F(KeyboardPageTest, MacroOnTheKeyboardLeavesTheProfilesAssignment)
{
    Json::Value profile = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());
    // An assignment is stored as type, code and parameter in one number: 0x700500 is type 0x70,
    // macro 5, parameter 0. The file has to exist before the connect, which would otherwise create
    // one from the defaults.
    profile["Device"][0]["KeyList"][kKeyA]["Assignment"] = 0x700500;
    const int typesS = profile["Device"][0]["KeyList"][kKeyS]["Assignment"].asInt();
    ASSERT_TRUE(WriteJsonFile(ProfilePath().c_str(), profile));
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::KeyFunctions, kKeyA * 3, {0x70, 0x00, 0x00});  // upload position 0
    m_keyboard->write(sim::MemoryArea::KeyFunctions, kKeyS * 3, {0x71, 0x01, 0x00});  // position 1, repeated

    m_page->OnConnected();

    EXPECT_EQ(5, m_page->GetKeyAssignments()[kKeyA].current.code);
    EXPECT_EQ(0x700500, ProfileEntry()["KeyList"][kKeyA]["Assignment"].asInt());
    // S had no macro in the profile, so taking over the keyboard's 0x71 would give it a macro the
    // user did not assign.
    EXPECT_NE(0x71, m_page->GetKeyAssignments()[kKeyS].current.type);
    EXPECT_EQ(typesS, ProfileEntry()["KeyList"][kKeyS]["Assignment"].asInt());
}

// Hostile or failing devices.

struct SlotCountCase {
    const char* name;
    // Goes into a single byte of the device info, so 255 is the largest value a case can use.
    int slots;
};

class KeySlotCountTest : public KeyboardPageTest, public ::testing::WithParamInterface<SlotCountCase> {};

// The slot count sizes the later transfers, at three bytes per slot. A count outside 1 to 170 is
// therefore treated as no layout at all, and the page neither asks for the key tables nor sends
// them.
TEST_P(KeySlotCountTest, UnsoundSlotCountReadsNoLayoutAndSendsNoKeyTable)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Info, 5, {static_cast<uint8_t>(GetParam().slots)});
    DeviceInfoNotices notices;

    m_page->OnConnected();
    m_page->OnConnected();

    EXPECT_EQ(2u, notices.devices.size()) << "the page tells at each connect; the box says it once";

    EXPECT_EQ(0, m_page->KeySlotCount());
    // The page's own copy of the count is cleared too, so a later step that looks at the block
    // does not find the refused number.
    EXPECT_EQ(0, m_page->DeviceInfoBlock()[5]);
    EXPECT_EQ(-1, m_page->GetKeySlot(0));
    EXPECT_EQ(0, RequestsOf(CMD_READ_KEY_CODES));
    EXPECT_EQ(0, RequestsOf(CMD_READ_KEY_ASSIGNMENTS));
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ(0, m_page->WriteCurrentSecondKeyTable(0));
    EXPECT_EQ(0, RequestsOf(CMD_WRITE_KEY_ASSIGNMENTS));
    EXPECT_EQ(0, RequestsOf(CMD_WRITE_SECOND_KEY_ASSIGNMENTS));
    // The profile's keys stay the defaults.
    EXPECT_EQ(0x200004, ProfileEntry()["KeyList"][kKeyA]["Assignment"].asInt());
}

// 171 is the first count above the 170 entries of the profile's key list.
INSTANTIATE_TEST_SUITE_P(Counts, KeySlotCountTest,
                         ::testing::Values(SlotCountCase{"None", 0}, SlotCountCase{"JustTooMany", 171},
                                           SlotCountCase{"Most", 255}),
                         [](const ::testing::TestParamInfo<SlotCountCase>& info) { return info.param.name; });

// The upper edge of the accepted range: 170 slots at three bytes each make the 510 bytes expected
// below.
TEST_F(KeyboardPageTest, FullSlotCountIsAcceptedAndMovesThreeBytesPerSlot)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Info, 5, {170});
    m_page->OnConnected();
    EXPECT_EQ(170, m_page->KeySlotCount());
    int read = 0;
    for (const sim::CommandRecord& record : m_keyboard->log())
        if (record.command == CMD_READ_KEY_CODES) read += record.length;
    EXPECT_EQ(510, read);
}

// The first connect succeeds on purpose. It leaves 125 slots in the page, and the failed second
// read must replace them with 0 instead of letting an upload run on the old layout.
TEST_F(KeyboardPageTest, FailedDeviceInfoReadMarksThePageNotRead)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    ASSERT_EQ(125, m_page->KeySlotCount());
    m_keyboard->addFault(Refuse(CMD_READ_DEVICE_INFO));

    m_page->OnConnected();

    EXPECT_EQ(0, m_page->KeySlotCount());
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
}

TEST_F(KeyboardPageTest, FailedSettingsBlockReadChangesNoMemberAndNoFile)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Settings, 0, {1});
    m_page->OnConnected();
    const std::string fileBefore = ReadWholeFile(ProfilePath());
    const DeviceLightState stateBefore = m_page->LightState();
    const KeyboardSystemSettings settingsBefore = m_page->GetSystemSettings();
    // The keyboard now differs from what the page took at connect, so a read that stored part of
    // its result before failing would show in the comparisons.
    m_keyboard->write(sim::MemoryArea::Settings, 33 + 1, {9, 0, 0});
    m_keyboard->write(sim::MemoryArea::Settings, 33 + 22, {3});

    // The profile index read, then the block read of profile 1.
    for (int offset : {0, 33}) {
        sim::CommandFault fault = Refuse(CMD_READ_PROFILE_BLOCK);
        fault.offset = offset;
        m_keyboard->clearFaults();
        m_keyboard->addFault(fault);
        // The -1 tells whether the output was touched. At offset 33 the index read has already
        // succeeded, yet the caller must still not be given the profile number.
        int profile = -1;
        EXPECT_EQ(0, m_page->ReadProfileBlock(&profile)) << offset;
        EXPECT_EQ(-1, profile);
        EXPECT_EQ(0, std::memcmp(stateBefore.bytes, m_page->LightState().bytes, sizeof(stateBefore.bytes)));
        EXPECT_EQ(settingsBefore.pollingRate, m_page->GetSystemSettings().pollingRate);
        EXPECT_EQ(fileBefore, ReadWholeFile(ProfilePath()));
    }
}

// The two kinds of limit differ: brightness 80 becomes the highest step, while custom group 200
// falls back to group 0. Speed byte 9 ends as speed 0, because the byte runs opposite to the
// speed.
TEST_F(KeyboardPageTest, BrightnessAndSpeedFromTheKeyboardAreBounded)
{
    AttachKeyboard(kModel);
    m_keyboard->write(sim::MemoryArea::Settings, 2, {80, 9});
    m_keyboard->write(sim::MemoryArea::Settings, 25, {200});

    m_page->OnConnected();

    EXPECT_EQ(kMaxBrightnessStep, m_page->LightState().bytes[DeviceLightState::kBrightness]);
    EXPECT_EQ(0, m_page->LightState().bytes[DeviceLightState::kSpeed]);
    EXPECT_EQ(0, m_page->LightState().bytes[DeviceLightState::kCustomGroup]);
    EXPECT_EQ(kMaxBrightnessStep, ProfileEntry()["LightInfo"]["Light"].asInt());
}

// Each write is a begin, data and end sequence, and a refusal at any of the three makes the whole
// call return 0, even when the data itself went through.
TEST_F(KeyboardPageTest, WritesReportAFailedExchange)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    for (int command : {CMD_BEGIN_CONFIG, CMD_WRITE_PROFILE_BLOCK, CMD_END_CONFIG}) {
        m_keyboard->clearFaults();
        m_keyboard->addFault(Refuse(command));
        EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0)) << command;
    }
    for (int command : {CMD_BEGIN_CONFIG, CMD_WRITE_KEY_ASSIGNMENTS, CMD_END_CONFIG}) {
        m_keyboard->clearFaults();
        m_keyboard->addFault(Refuse(command));
        EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0)) << command;
    }
    // The same calls succeed once the keyboard answers again, so a failed write leaves nothing
    // behind that blocks the next.
    m_keyboard->clearFaults();
    EXPECT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(1, m_page->WriteCurrentKeyTable(0));
    // A closed channel sends nothing and says so.
    m_page->CommandChannel().SetConnected(false);
    m_keyboard->clearLog();
    EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_TRUE(m_keyboard->log().empty());
}

TEST_F(KeyboardPageTest, ALaterConnectWhoseReadsFailWritesNothingOfTheEarlierOne)
{
    AttachKeyboard(kModel);
    m_page->OnConnected();
    ASSERT_EQ(1, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    // Unplugged and plugged in again; this time the keyboard refuses its settings block and its key layout.
    DeviceCommandChannel& channel = m_page->CommandChannel();
    channel.SetConnected(false);
    channel.SetConnected(true);
    // Before this connect's reads, the earlier connect's key layout is neither written nor taken into the profile.
    EXPECT_EQ(0, m_page->SyncKeyTableFromDevice());
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ(0, m_page->WriteCurrentSecondKeyTable(0));
    EXPECT_EQ(0, m_page->UploadCustomLightColors());
    m_keyboard->addFault(Refuse(CMD_READ_PROFILE_BLOCK));
    m_keyboard->addFault(Refuse(CMD_READ_KEY_LED_MAP));
    m_page->OnConnected();
    // From here the keyboard would accept everything, so the zeros below are the page's own
    // refusal and not the simulated one.
    m_keyboard->clearFaults();
    const sim::Bytes block = DeviceBlock(0);
    const sim::Bytes keys = m_keyboard->read(sim::MemoryArea::KeyFunctions, 0, 512);
    m_keyboard->clearLog();

    EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
    EXPECT_EQ(block, DeviceBlock(0));
    EXPECT_EQ(keys, m_keyboard->read(sim::MemoryArea::KeyFunctions, 0, 512));
    EXPECT_EQ(0, RequestsOf(CMD_WRITE_PROFILE_BLOCK) + RequestsOf(CMD_WRITE_KEY_ASSIGNMENTS));
}

// The unplug comes at the key code read, in the middle of the connect. It differs from a keyboard
// that refuses every command but stays connected, which still gets its profile file.
TEST_F(KeyboardPageTest, UnplugDuringTheConnectLeavesPageAndFileSound)
{
    AttachKeyboard(kModel);
    sim::CommandFault unplug;
    unplug.kind = sim::CommandFault::Kind::Unplug;
    unplug.command = CMD_READ_KEY_CODES;
    m_keyboard->addFault(unplug);

    m_page->OnConnected();

    // Nothing of a connect that did not complete is taken: no key layout, and no profile written from it.
    EXPECT_EQ(0, m_page->KeySlotCount());
    EXPECT_FALSE(ProfileEntry().isObject());
    EXPECT_EQ(0, m_page->WriteSettingsBlock(0, 0, 0, 0, 0));
    EXPECT_EQ(0, m_page->WriteCurrentKeyTable(0));
}

}  // namespace
