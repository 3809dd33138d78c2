// The keyboard's notification interface: codes the simulated keyboard reports reach the page through
// its sync threads, per side and per page, and a stop never leaves a thread behind.
#include "KeyboardPageFixture.h"

#include "panels/DeviceTabTimers.h"

namespace {

constexpr int kModel = 5;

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
    // Let the thread post, then stop it before the UI thread handles the request.
    Sleep(100);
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
    // Let the threads read and post their requests; the page goes before the UI thread handles them.
    Sleep(100);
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
