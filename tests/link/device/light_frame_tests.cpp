// Light frames over the simulated bus: preview of the device picture, the
// bytes of CMD_LIGHT_FRAME on cable and receiver, frames skipped while another
// exchange holds the channel.
#include "LightTestPage.h"
#include "PictureButtons.h"

#include "../SimulatedProduct.h"

#include "link/device/LedValue.h"
#include "link/device/LightOverlay.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr int kLedCount = 15;
constexpr uint8_t kStreamedMode = 11;

class LightFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_mouse = m_bus->addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, 8));

        m_page.SetDeviceXml(L"mouse.xml");
        m_page.SetLedCount(kLedCount);
        auto* panel = new SelectPanel;
        m_page.Add(panel);
        m_first = new OverlayButton;
        m_first->SetUserData(L"light_0");
        panel->Add(m_first);
        m_hidden = new OverlayButton;
        m_hidden->SetUserData(L"light_1");
        panel->Add(m_hidden);
        m_page.InitDevicePage();
        m_hidden->SetVisible(false);

        m_page.m_deviceInfo[5] = 11;  // key slots the device reported
        m_page.m_lightInfo.mode = kStreamedMode;
        for (int i = 0; i < kLedCount; ++i)
            m_page.SetLedValue(i, MakeLedValue(static_cast<uint8_t>(10 * i), 200, static_cast<uint8_t>(i), 128));
    }

    void Connect(int mode)
    {
        DeviceCommandChannel& channel = m_page.CommandChannel();
        const bool receiver = mode == DeviceCommandChannel::kReceiverMode;
        HidDevice& device = receiver ? channel.ReceiverDevice() : channel.WiredDevice();
        const std::wstring path = CommandInterfacePath(receiver ? m_mouse->receiver() : m_mouse->cable());
        ASSERT_TRUE(device.Open(path.c_str(), true, true, true, false));
        channel.SetConnectionMode(mode);
        channel.SetConnected(true);
        m_page.m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    }

    // The frame of the LED values for the first `leds` LEDs.
    static sim::Bytes ExpectedFrame(int leds)
    {
        sim::Bytes frame;
        for (int i = 0; i < leds; ++i) {
            frame.push_back(static_cast<uint8_t>(5 * i));  // 10i * 128 >> 8
            frame.push_back(100);
            frame.push_back(static_cast<uint8_t>(i / 2));
        }
        return frame;
    }

    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    LightTestPage m_page{0};
    OverlayButton* m_first = nullptr;
    OverlayButton* m_hidden = nullptr;
};

TEST_F(LightFrameTest, CableSendsOneColourPerKeySlot)
{
    Connect(DeviceCommandChannel::kWiredMode);
    const int before = m_mouse->counters().lightFrames;
    m_page.SendLightFrame();
    EXPECT_EQ(before + 1, m_mouse->counters().lightFrames);
    EXPECT_EQ(ExpectedFrame(11), m_mouse->lastLightFrame());
}

TEST_F(LightFrameTest, ReceiverSendsOneColourPerLed)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    m_page.SendLightFrame();
    EXPECT_EQ(ExpectedFrame(kLedCount), m_mouse->lastLightFrame());
}

TEST_F(LightFrameTest, KeySlotCountOutsideOneTo170SendsNoFrame)
{
    Connect(DeviceCommandChannel::kWiredMode);
    for (uint8_t slots : {uint8_t{0}, uint8_t{171}, uint8_t{255}}) {
        m_page.m_deviceInfo[5] = slots;
        const int before = m_mouse->counters().lightChunks;
        m_page.SendLightFrame();
        EXPECT_EQ(before, m_mouse->counters().lightChunks) << int{slots};
    }
    m_page.m_deviceInfo[5] = 170;
    m_page.SendLightFrame();
    EXPECT_EQ(170u * 3u, m_mouse->lastLightFrame().size());
}

TEST_F(LightFrameTest, AKeySlotCountOfAnEarlierConnectSendsNoFrame)
{
    Connect(DeviceCommandChannel::kWiredMode);
    DeviceCommandChannel& channel = m_page.CommandChannel();
    // Plugged in again: the information block of the connect before says nothing about this one.
    channel.SetConnected(false);
    channel.SetConnected(true);
    m_page.SendLightFrame();
    EXPECT_EQ(0, m_mouse->counters().lightChunks);
    m_page.m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    m_page.SendLightFrame();
    EXPECT_EQ(ExpectedFrame(11), m_mouse->lastLightFrame());
}

// Switching the software light on sends a keyboard its start; the page says whether the keyboard took it. A
// keyboard page without its device keeps the flag and has nothing to start.
TEST_F(LightFrameTest, AKeyboardsSoftLightStartReportsWhatTheKeyboardAnswered)
{
    m_page.SetDeviceKind(kKindKeyboard, 0);
    m_page.SetLightControl(false);
    EXPECT_EQ(kCommandSuccess, m_page.SetLightControl(true));
    EXPECT_TRUE(m_page.IsLightControlOn());
    Connect(DeviceCommandChannel::kWiredMode);
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.value = 0xFF;
    refuse.command = CMD_START_SOFT_LIGHT;
    m_mouse->addFault(refuse);
    EXPECT_NE(kCommandSuccess, m_page.SetLightControl(true));
    EXPECT_TRUE(m_page.IsLightControlOn());
    m_mouse->clearFaults();
    EXPECT_EQ(kCommandSuccess, m_page.SetLightControl(true));
    EXPECT_EQ(kCommandSuccess, m_page.SetLightControl(false));
}

TEST_F(LightFrameTest, PreviewPaintsVisibleButtonsInEveryMode)
{
    // Binding shows every light button white at full brightness.
    EXPECT_EQ(0xFFFFFFu, m_first->lastColor);
    EXPECT_EQ(255, m_first->lastBrightness);
    const int hiddenPaints = m_hidden->paints;

    Connect(DeviceCommandChannel::kWiredMode);
    m_page.m_lightInfo.mode = 3;
    m_page.SetLedValue(0, MakeLedValue(0x11, 0x22, 0x33, 0x44));
    m_page.SendLightFrame();
    EXPECT_EQ(0x00223311u, m_first->lastColor);  // red + blue << 8 + green << 16
    EXPECT_EQ(0x44, m_first->lastBrightness);
    EXPECT_TRUE(m_first->shown);
    EXPECT_EQ(hiddenPaints, m_hidden->paints);
    EXPECT_EQ(0, m_mouse->counters().lightChunks);
}

TEST_F(LightFrameTest, LightControlOffNeitherPaintsNorSends)
{
    Connect(DeviceCommandChannel::kWiredMode);
    m_page.SetLightControl(false);
    const int paints = m_first->paints;
    m_page.SendLightFrame();
    EXPECT_EQ(paints, m_first->paints);
    EXPECT_EQ(0, m_mouse->counters().lightChunks);
}

// A wireless mouse asleep: its receiver does not take the frame. The frames after it are neither sent nor waited
// for until the next try a second later, while the preview goes on; once the mouse takes one, every frame goes.
TEST_F(LightFrameTest, FramesAreSkippedWhileTheDeviceDoesNotTakeThem)
{
    Connect(DeviceCommandChannel::kReceiverMode);
    m_mouse->setLinked(false);
    auto frameRequests = [this] { return m_mouse->counters().requests[CMD_LIGHT_FRAME]; };
    m_page.SendLightFrame();
    const int refused = frameRequests();
    EXPECT_GE(refused, 1);
    const int paints = m_first->paints;
    for (int tick = 0; tick < 19; ++tick) {
        m_page.now += 50;  // the receiver's frame period
        m_page.SendLightFrame();
    }
    EXPECT_EQ(refused, frameRequests());
    EXPECT_GT(m_first->paints, paints);

    m_mouse->setLinked(true);
    m_page.now += 50;
    m_page.SendLightFrame();
    EXPECT_EQ(1, m_mouse->counters().lightFrames);
    m_page.now += 50;
    m_page.SendLightFrame();
    EXPECT_EQ(2, m_mouse->counters().lightFrames);
}

TEST_F(LightFrameTest, FrameIsSkippedWhileAnotherExchangeRuns)
{
    Connect(DeviceCommandChannel::kWiredMode);
    sim::CommandFault slow;
    slow.kind = sim::CommandFault::Kind::LateReply;
    slow.command = CMD_BEGIN_CONFIG;
    slow.delayMs = 300;
    slow.times = 1;
    m_mouse->addFault(slow);

    DeviceCommandChannel& channel = m_page.CommandChannel();
    std::thread config([&channel] { channel.BeginConfig(); });
    for (int wait = 0; wait < 200 && !channel.IsBusy(); ++wait) ::Sleep(5);
    ASSERT_TRUE(channel.IsBusy());
    m_page.SendLightFrame();
    EXPECT_EQ(0, m_mouse->counters().lightChunks);
    config.join();

    m_page.SendLightFrame();
    EXPECT_EQ(1, m_mouse->counters().lightFrames);
    EXPECT_EQ(ExpectedFrame(11), m_mouse->lastLightFrame());
}

}  // namespace
