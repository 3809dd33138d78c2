// Connecting a keyboard page, per keyboard model and link: the key layout, the profile file it creates
// and the device's settings block and key functions taken into the page and the profile.
#include "KeyboardPageFixture.h"

#include "devices/KeyboardKeyLayoutTable.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "tests/link/MessageOnlyWindow.h"

namespace {

struct ConnectCase {
    KeyboardModel model;
    bool receiver;
};

std::string CaseName(const ::testing::TestParamInfo<ConnectCase>& info)
{
    return std::string(info.param.model.name) + (info.param.receiver ? "Receiver" : "Cable");
}

class KeyboardConnectTest : public KeyboardPageTest, public ::testing::WithParamInterface<ConnectCase> {
protected:
    void SetUp() override { CreatePage(GetParam().model.defaultProfile); }
};

// The main window's messages as it receives them.
std::vector<std::pair<UINT, WPARAM>> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UIMSG_FIRMWARE_INFO_CHANGED || message == UIMSG_DEVICE_STATUS)
        g_received.push_back({message, wParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateRecordingWindow() { return CreateProcedureWindow(L"KestroKeyboardTestMainWindow", RecordingProc); }

TEST_P(KeyboardConnectTest, FillsThePageAndCreatesTheProfileFromTheKeyboard)
{
    const int model = GetParam().model.model;
    HWND mainWindow = CreateRecordingWindow();
    g_received.clear();
    m_page->SetMainWindow(mainWindow);
    AttachKeyboard(model, GetParam().receiver);
    // The keyboard's own state differs from the shipped defaults.
    m_keyboard->write(sim::MemoryArea::Settings, 19, {1, 1, 1, 3});  // WFlag, Key6Flag, WinFlag, PollingRate
    m_keyboard->write(sim::MemoryArea::KeyFunctions, 64 * 3, {0x20, 0x00, 0x05});  // A does B
    ASSERT_FALSE(FileExists(ProfilePath()));

    m_page->OnConnected();

    // The key layout: every real key has the slot and LED the keyboard reports for it.
    const auto keys = sim::keyboardKeyTriples();
    EXPECT_EQ(static_cast<int>(keys.size()), m_page->KeySlotCount());
    for (int i = 0; i < kKeyboardKeyIndexCount; ++i) {
        const int expected = i < 104 ? i : (i > 104 && i < kKeyboardRealKeyCount ? i - 1 : -1);
        EXPECT_EQ(expected, m_page->GetKeySlot(i)) << i;
        EXPECT_EQ(expected, m_page->GetKeyLed(i)) << i;
    }

    // Options and lighting from the device; Repeat and RepeatDelay only from the profile.
    const KeyboardSystemSettings settings = m_page->GetSystemSettings();
    EXPECT_EQ(1, settings.wFlag);
    EXPECT_EQ(1, settings.key6Flag);
    EXPECT_EQ(1, settings.winFlag);
    EXPECT_EQ(3, settings.pollingRate);
    EXPECT_EQ(31, settings.repeat);
    EXPECT_EQ(1, settings.repeatDelay);
    EXPECT_EQ(4, m_page->LightState().bytes[DeviceLightState::kBrightness]);
    EXPECT_EQ(2, m_page->LightState().bytes[DeviceLightState::kSpeed]);
    EXPECT_EQ(0xFF, m_page->LightState().bytes[DeviceLightState::kRed]);

    // All of it is in the new profile file.
    const Json::Value entry = ProfileEntry();
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(170u, entry["KeyList"].size());
    EXPECT_EQ(3, entry["SystemStages"]["PollingRate"].asInt());
    EXPECT_EQ(1, entry["SystemStages"]["WinFlag"].asInt());
    EXPECT_EQ(31, entry["SystemStages"]["Repeat"].asInt());
    EXPECT_EQ(0x200005, entry["KeyList"][64]["Assignment"].asInt());
    EXPECT_EQ(0x200004, entry["KeyList"][64]["DefaultAssignment"].asInt());
    EXPECT_EQ(4, entry["LightInfo"]["Light"].asInt());

    // The main window hears of it once, with the model.
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(UIMSG_FIRMWARE_INFO_CHANGED, g_received[0].first);
    EXPECT_EQ(static_cast<WPARAM>(model), g_received[0].second);
    m_page->SetMainWindow(nullptr);
    DestroyWindow(mainWindow);
}

TEST_P(KeyboardConnectTest, SilentKeyboardStillGetsItsProfileAndTheFirmwareMessage)
{
    HWND mainWindow = CreateRecordingWindow();
    g_received.clear();
    m_page->SetMainWindow(mainWindow);
    AttachKeyboard(GetParam().model.model, GetParam().receiver);
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.value = 0xFF;
    m_keyboard->addFault(refuse);

    m_page->OnConnected();

    EXPECT_EQ(0, m_page->KeySlotCount());
    const Json::Value entry = ProfileEntry();
    ASSERT_TRUE(entry.isObject());
    EXPECT_EQ(0, entry["SystemStages"]["PollingRate"].asInt());  // the defaults, untouched
    EXPECT_EQ(0x200004, entry["KeyList"][64]["Assignment"].asInt());
    ASSERT_EQ(1u, g_received.size());
    EXPECT_EQ(UIMSG_FIRMWARE_INFO_CHANGED, g_received[0].first);
    m_page->SetMainWindow(nullptr);
    DestroyWindow(mainWindow);
}

std::vector<ConnectCase> AllConnectCases()
{
    std::vector<ConnectCase> cases;
    for (const KeyboardModel& model : kKeyboardModels)
        for (bool receiver : {false, true}) cases.push_back({model, receiver});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Models, KeyboardConnectTest, ::testing::ValuesIn(AllConnectCases()), CaseName);

TEST(KeyboardKeyLayoutTable, NamesTheSimulatedKeyboardsKeysInKeyOrder)
{
    const auto keys = sim::keyboardKeyTriples();
    size_t slot = 0;
    for (int i = 0; i < kKeyboardKeyIndexCount; ++i) {
        const KeyboardKeyCodes& row = kKeyboardKeyLayoutTable[i];
        if (!IsKeyboardKeyIndex(i)) {
            EXPECT_EQ(0x20u, row.type) << i;
            EXPECT_EQ(0u, row.code) << i;
            EXPECT_EQ(0u, row.parameter) << i;
            continue;
        }
        ASSERT_LT(slot, keys.size());
        EXPECT_EQ(keys[slot][0], row.type) << i;
        EXPECT_EQ(keys[slot][1], row.code) << i;
        EXPECT_EQ(keys[slot][2], row.parameter) << i;
        ++slot;
    }
    EXPECT_EQ(keys.size(), slot);
}

}  // namespace
