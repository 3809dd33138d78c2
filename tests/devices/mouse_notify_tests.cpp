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

class MouseNotifyTest : public MousePageTest, public ::testing::WithParamInterface<SideCase> {};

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
    ChannelPath channel;
    channel.path = ConsumerPath(receiver ? m_mouse->receiver() : m_mouse->cable());
    channel.type = receiver ? kKindMouseReceiver : kKindMouse;
    m_page->OpenNotifyChannel(channel);

    m_mouse->notify(0x1003);
    EXPECT_TRUE(PumpMessagesUntil([&] { return m_page->LightState().bytes[DeviceLightState::kProfile] == 3; }));
    m_mouse->notify(0x402);
    EXPECT_TRUE(PumpMessagesUntil([&] { return armed.size() == 1; }));
    EXPECT_EQ(TIMER_DEVICE_RESYNC, armed.front());

    m_page->CloseNotifyChannel(channel.type);
    EXPECT_FALSE(m_page->IsSyncThreadRunning(channel.type));
    m_page->SetDeviceOption(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sides, MouseNotifyTest,
                         ::testing::Values(SideCase{"Cable", false}, SideCase{"Receiver", true}),
                         [](const ::testing::TestParamInfo<SideCase>& info) { return info.param.name; });

}  // namespace
