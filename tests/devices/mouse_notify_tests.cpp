// The mouse's notification interface: a profile switch on the mouse reaches the page through the sync
// thread of either side, and closing a side ends its thread.
#include "MousePageFixture.h"

#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"

namespace {

constexpr int kT4416 = 7;

bool PumpMessagesUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        Sleep(5);
    }
    return done();
}

std::wstring ConsumerPath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces())
        if (spec.layout.usagePage == 0x000C) return spec.path;
    return std::wstring();
}

struct SideCase {
    const char* name;
    bool receiver;
};

class MouseNotifyTest : public MousePageTest, public ::testing::WithParamInterface<SideCase> {
protected:
    // The mouse's notification interface on one side, opened as the main window opens it.
    ChannelPath OpenNotifySide(bool receiver)
    {
        ChannelPath channel;
        channel.path = ConsumerPath(receiver ? m_mouse->receiver() : m_mouse->cable());
        channel.type = receiver ? kKindMouseReceiver : kKindMouse;
        m_page->OpenNotifyChannel(channel);
        return channel;
    }
};

TEST_P(MouseNotifyTest, ProfileSwitchAndReReadRequestReachThePage)
{
    AttachMouse(kT4416, false);
    std::vector<UINT> armed;
    CDeviceOptionUI tab;
    tab.SetTimerHooks([&](UINT timerId, UINT periodMs) { if (periodMs == kKeyboardMouseResyncMs) armed.push_back(timerId); },
                      [](UINT) {});
    m_page->SetDeviceOption(&tab);
    m_page->OnConnected();
    const bool receiver = GetParam().receiver;
    const ChannelPath channel = OpenNotifySide(receiver);

    m_mouse->notify(0x1003);
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_page->LightState().bytes[DeviceLightState::kProfile] == 3; }));
    m_mouse->notify(0x402);
    EXPECT_TRUE(PumpMessagesUntil([&] { return armed.size() == 1; }));
    EXPECT_EQ(TIMER_DEVICE_RESYNC, armed.front());

    m_page->CloseNotifyChannel(channel.type);
    EXPECT_FALSE(m_page->IsSyncThreadRunning(channel.type));
    m_page->SetDeviceOption(nullptr);
}

TEST_P(MouseNotifyTest, FlashNotificationLightsEveryLedOnlyFromTheCable)
{
    constexpr uint8_t kPressFadeMode = 6;
    m_page->SetLedCount(15);
    AttachMouse(kT4416, false);
    m_page->OnConnected();
    // The effect's own steps would fade the flash: only the notification moves the states here.
    m_page->StopLightThread();
    LightInfo light = m_page->Profile().GetLightInfo();
    light.mode = kPressFadeMode;
    m_page->Profile().SetLightInfo(light);
    m_page->ApplyProfileLighting();

    const bool receiver = GetParam().receiver;
    const ChannelPath channel = OpenNotifySide(receiver);
    m_mouse->notify(0x403);
    m_mouse->notify(0x1002);  // a later code shows that the flash was read
    ASSERT_TRUE(PumpMessagesUntil([&] { return m_page->LightState().bytes[DeviceLightState::kProfile] == 2; }));

    const MouseLightEngine& engine = m_page->LightEngine();
    for (int led = 0; led < 15; ++led) EXPECT_EQ(receiver ? 0 : 1, engine.pressFadeStates[led]) << led;
    m_page->CloseNotifyChannel(channel.type);
}

INSTANTIATE_TEST_SUITE_P(Sides, MouseNotifyTest,
                         ::testing::Values(SideCase{"Cable", false}, SideCase{"Receiver", true}),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return info.param.name; });

}  // namespace
