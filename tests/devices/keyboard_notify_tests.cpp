// The keyboard's notification interface: codes the simulated keyboard reports reach the page through
// its sync threads, per side and per page, and a stop never leaves a thread behind.
#include "KeyboardPageFixture.h"

#include "panels/DeviceProfileUI.h"
#include "panels/DeviceTabTimers.h"

#include <cwchar>
#include <vector>

namespace {

constexpr int kModel = 5;

// Waits, without handling them, until the requests the sync threads posted to this thread include one for the
// code; the requests taken meanwhile are queued again in their order. False when none came in two seconds.
bool WaitUntilRequestQueued(uint16_t code)
{
    std::vector<MSG> taken;
    bool queued = false;
    for (int i = 0; i < 400 && !queued; ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_APP, 0xBFFF, PM_REMOVE)) {
            taken.push_back(message);
            wchar_t windowClass[64] = {};
            GetClassNameW(message.hwnd, windowClass, 64);
            // A request's low word is the code that asked for it.
            queued = queued || (std::wcscmp(windowClass, L"KestroNotifySyncRequests") == 0 &&
                                LOWORD(message.lParam) == code);
        }
        if (!queued) Sleep(5);
    }
    for (const MSG& message : taken) PostMessageW(message.hwnd, message.message, message.wParam, message.lParam);
    return queued;
}

class KeyboardNotifyTest : public KeyboardPageTest {
protected:
    void OpenNotifications(bool receiver)
    {
        const auto device = receiver ? m_keyboard->receiver() : m_keyboard->cable();
        ChannelPath channel;
        channel.path = InterfacePath(device, 0x000C);
        channel.type = receiver ? kKindKeyboardReceiver : kKindKeyboard;
        m_page->OpenNotifyChannel(channel);
    }
    size_t ResyncRequests() const
    {
        size_t count = 0;
        for (const ArmedTimer& timer : m_armedTimers)
            if (timer.id == TIMER_DEVICE_RESYNC && timer.periodMs == kKeyboardMouseResyncMs) ++count;
        return count;
    }
};

TEST_F(KeyboardNotifyTest, ProfileSwitchOnTheKeyboardReachesThePageOnBothSides)
{
    AttachKeyboard(kModel);
    AttachTab();
    m_page->OnConnected();
    OpenNotifications(false);
    OpenNotifications(true);
    ASSERT_TRUE(m_page->IsSyncThreadRunning(kKindKeyboard));
    ASSERT_TRUE(m_page->IsSyncThreadRunning(kKindKeyboardReceiver));

    m_keyboard->notify(0x1003);
    EXPECT_TRUE(PumpUntil([&] { return m_page->LightState().bytes[DeviceLightState::kProfile] == 3; }));

    m_keyboard->notify(0x1124);
    EXPECT_TRUE(PumpUntil([&] { return m_page->SettingsBlock()[17] == 2; }));
    EXPECT_EQ(4, m_page->LightState().bytes[DeviceLightState::kProfile]);
}

TEST_F(KeyboardNotifyTest, ReReadRequestArmsTheTabsResyncTimer)
{
    AttachKeyboard(kModel);
    AttachTab();
    m_page->OnConnected();
    OpenNotifications(false);

    m_keyboard->notify(0x401);
    EXPECT_TRUE(PumpUntil([&] { return ResyncRequests() == 1; }));
    EXPECT_EQ(0, m_page->GetResyncCode());
}

TEST_F(KeyboardNotifyTest, ResetRequestHoldsUntilTheResyncAndStaysWithItsPage)
{
    AttachKeyboard(kModel);
    AttachTab();
    m_page->OnConnected();
    CTolvarenKeyboardDevice otherPage;
    OpenNotifications(false);

    m_keyboard->notify(0x402);
    ASSERT_TRUE(PumpUntil([&] { return ResyncRequests() == 1; }));
    EXPECT_EQ(CTolvarenKeyboardDevice::kResetProfileCode, m_page->GetResyncCode());
    EXPECT_EQ(0, otherPage.GetResyncCode());

    // The selected profile is reset once; the next resync only reads the block again.
    m_keyboard->write(sim::MemoryArea::Settings, 22, {2});
    m_page->OnResync();
    EXPECT_EQ(0, m_page->GetResyncCode());
    EXPECT_EQ(2, m_page->GetSystemSettings().pollingRate);
}

// With the profile panel the main window gives the page: a re-read keeps the user's profile; a reset the
// keyboard asks for makes the selected profile the defaults again, under its own name, on the resync.
TEST_F(KeyboardNotifyTest, ResetRequestRestoresTheSelectedProfileFromTheDefaults)
{
    m_page->SetDeviceXml(L"XML\\DeviceXml\\keyboarddevice.xml");
    auto* picture = new DuiLib::CContainerUI;
    picture->SetName(L"keyboard_device_key_light");
    m_page->Add(picture);
    auto* profiles = new CDeviceProfileUI;
    profiles->SetName(L"DeviceProfileItem");
    auto* combo = new DuiLib::CComboUI;
    combo->SetName(L"device_profile_combo");
    profiles->Add(combo);
    m_page->Add(profiles);
    m_page->BuildDevicePage();
    AttachKeyboard(kModel);
    AttachTab();
    m_page->OnConnected();
    OpenNotifications(false);
    const std::wstring profile = m_page->GetProfilePath();
    ASSERT_TRUE(FileExists(profile));
    const Json::Value defaults = ReadJsonFile(m_page->GetDefaultProfilePath().c_str());

    // The user's own music-light background, saved.
    AudioLightInfo audio = m_page->GetAudioLightInfo(0);
    audio.bkRed = static_cast<uint8_t>(audio.bkRed ^ 0x5A);
    m_page->SetAudioLightInfo(audio);
    m_page->SaveProfile();
    const Json::Value own = ReadJsonFile(profile.c_str());
    ASSERT_NE(defaults["Device"][0]["AudioLightInfo"], own["Device"][0]["AudioLightInfo"]);

    m_keyboard->notify(0x401);
    ASSERT_TRUE(PumpUntil([&] { return ResyncRequests() == 1; }));
    m_page->OnResync();
    EXPECT_EQ(own, ReadJsonFile(profile.c_str()));
    EXPECT_EQ(audio.bkRed, m_page->GetAudioLightInfo(0).bkRed);

    m_keyboard->notify(0x402);
    ASSERT_TRUE(PumpUntil([&] { return ResyncRequests() == 2; }));
    EXPECT_EQ(own, ReadJsonFile(profile.c_str())) << "nothing is reset before the resync";
    m_page->OnResync();
    Json::Value expected = defaults;
    expected["profilename"] = own["profilename"];
    expected["profileUUID"] = own["profileUUID"];
    // The block the resync reads after the reset fills the lighting and the options from the keyboard.
    Json::Value reset = ReadJsonFile(profile.c_str());
    for (Json::Value* document : {&expected, &reset})
        for (const char* fromTheKeyboard : {"LightInfo", "SystemStages"})
            (*document)["Device"][0].removeMember(fromTheKeyboard);
    EXPECT_EQ(expected, reset);
    EXPECT_EQ(defaults["Device"][0]["AudioLightInfo"]["BkColorR"].asInt(), m_page->GetAudioLightInfo(0).bkRed);
}

TEST_F(KeyboardNotifyTest, StopEndsAThreadBlockedInARead)
{
    AttachKeyboard(kModel);
    OpenNotifications(false);
    OpenNotifications(true);
    Sleep(50);  // both threads are in their reads by now

    m_page->StopSyncThread(kKindKeyboard);
    EXPECT_FALSE(m_page->IsSyncThreadRunning(kKindKeyboard));
    EXPECT_TRUE(m_page->IsSyncThreadRunning(kKindKeyboardReceiver));
    m_page->CloseNotifyChannel(kKindKeyboardReceiver);
    EXPECT_FALSE(m_page->IsSyncThreadRunning(kKindKeyboardReceiver));
    EXPECT_FALSE(m_page->NotifyChannel().IsReceiverLink());
    // Closing a side that was never opened, or twice, does nothing.
    m_page->CloseNotifyChannel(kKindKeyboardReceiver);
    m_page->CloseNotifyChannel(kKindMouse);
}

TEST_F(KeyboardNotifyTest, RequestsOfAStoppedThreadAreDropped)
{
    AttachKeyboard(kModel);
    AttachTab();
    m_page->OnConnected();
    OpenNotifications(false);

    m_keyboard->notify(0x401);
    // The thread posted its request; it is stopped before the UI thread handles it.
    ASSERT_TRUE(WaitUntilRequestQueued(0x401));
    m_page->CloseNotifyChannel(kKindKeyboard);
    PumpUntil([] { return false; });
    EXPECT_EQ(0u, ResyncRequests());
}

TEST_F(KeyboardNotifyTest, PageDestroyedWhileItsThreadsReadAndNotificationsArrive)
{
    AttachKeyboard(kModel);
    AttachTab();
    OpenNotifications(false);
    OpenNotifications(true);
    for (int i = 0; i < 20; ++i) m_keyboard->notify(static_cast<uint16_t>(0x500 + i));
    m_keyboard->notify(0x1002);
    m_keyboard->notify(0x401);
    // The threads read and posted their requests; the page goes before the UI thread handles them.
    ASSERT_TRUE(WaitUntilRequestQueued(0x401));
    const std::wstring userFolder = m_page->GetUserDataFolder();
    const std::wstring defaults = m_page->GetDefaultProfilePath();
    m_page.reset();
    // Requests still queued for the page go nowhere: the tab it had gets no re-read.
    PumpUntil([] { return false; });
    EXPECT_EQ(0u, ResyncRequests());
    RemoveFolderWithFiles(userFolder);
    DeleteFileW(defaults.c_str());
    CreatePage(L"5820 QX.Json");
}

TEST_F(KeyboardNotifyTest, OpenThatFailsStillRunsAnIdleThread)
{
    AttachKeyboard(kModel);
    ChannelPath channel;
    channel.path = L"\\\\?\\hid#no-such-device";
    channel.type = kKindKeyboard;
    m_page->OpenNotifyChannel(channel);
    EXPECT_TRUE(m_page->IsSyncThreadRunning(kKindKeyboard));
    EXPECT_FALSE(m_page->NotifyChannel().IsConnected());
    m_page->StopSyncThread(kKindKeyboard);
    EXPECT_FALSE(m_page->IsSyncThreadRunning(kKindKeyboard));
}

}  // namespace
