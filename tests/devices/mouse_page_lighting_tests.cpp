// The mouse page's software lighting in a real window, on the mouse's cable and through its receiver: the
// light thread runs from the connect on, the music mode's frames reach the simulated mouse at the pace of
// the link, and the LED buttons of the picture show the colours the frame carries.
#include "MousePageWindowTest.h"

#include "link/device/LedValue.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "tests/panels/devicetab/FireTabTimer.h"

#include <string>
#include <vector>

namespace {

using namespace mousewindow;

constexpr uint8_t kMusicMode = 11;
constexpr int kLedCount = 15;

class MousePageLightingTest : public MousePageWindowTest, public ::testing::WithParamInterface<PageCase> {
protected:
    void SetUp() override
    {
        Open(GetParam());
        m_tab.SetTimerHooks(
            [this](UINT timerId, UINT periodMs) {
                if (timerId == TIMER_LIGHT_FRAME) m_framePeriods.push_back(periodMs);
            },
            [](UINT) {});
        m_tab.BindDevice(m_page);
    }
    void TearDown() override
    {
        m_page->SetDeviceOption(nullptr);
        MousePageWindowTest::TearDown();
    }

    // One firing of the device tab's frame timer.
    sim::Bytes FrameTick()
    {
        FireTabTimer(m_tab, TIMER_LIGHT_FRAME);
        return m_mouse->lastLightFrame();
    }
    // LEDs a frame carries: one per key slot on the cable, one per LED through the receiver.
    size_t FrameLeds() const { return GetParam().receiver ? kLedCount : m_page->DeviceInfoBlock()[5]; }

    CDeviceOptionUI m_tab;
    std::vector<UINT> m_framePeriods;
};

bool AnyLit(const sim::Bytes& bytes)
{
    for (uint8_t b : bytes)
        if (b != 0) return true;
    return false;
}

TEST_P(MousePageLightingTest, MusicFramesReachTheMouseAndThePictureShowsThem)
{
    ASSERT_TRUE(m_page->IsLightThreadRunning());
    // The music mode chosen, as the main window applies a light setting.
    LightInfo light = m_page->Profile().GetLightInfo();
    light.mode = kMusicMode;
    light.brightness = 4;
    m_page->Profile().SetLightInfo(light);
    m_page->ApplyProfileLighting();

    // The audio helper's bands drive the effect the light thread steps; the frame timer sends it.
    const int bands[9] = {1800, 1500, 1200, 900, 1900, 600, 1300, 1700, 1000};
    sim::Bytes frame;
    ASSERT_TRUE(PumpUntil(
        [&] {
            m_page->OnAudioSpectrum(bands, 9);
            frame = FrameTick();
            return AnyLit(frame);
        },
        3000));
    EXPECT_EQ(3 * FrameLeds(), frame.size());
    ASSERT_FALSE(m_framePeriods.empty());
    EXPECT_EQ(GetParam().receiver ? kReceiverLightFrameMs : kWiredLightFrameMs, m_framePeriods.back());

    // With the light thread paused the LEDs keep what is written to them: the next frame carries exactly that.
    m_page->CommandChannel().SetSyncLighting(true);
    Pump(30);
    for (int led = 0; led < kLedCount; ++led)
        m_page->SetLedValue(led, MakeLedValue(static_cast<uint8_t>(10 * led), 0x80, static_cast<uint8_t>(255 - led),
                                              static_cast<uint8_t>(128 + led)));
    frame = FrameTick();
    ASSERT_EQ(3 * FrameLeds(), frame.size());
    for (size_t led = 0; led < FrameLeds() && led < static_cast<size_t>(kLedCount); ++led) {
        const uint32_t value = m_page->GetLedValue(static_cast<int>(led));
        EXPECT_EQ(ScaleFactor(LedRed(value), LedBrightness(value)), frame[3 * led]) << led;
        EXPECT_EQ(ScaleFactor(LedGreen(value), LedBrightness(value)), frame[3 * led + 1]) << led;
        EXPECT_EQ(ScaleFactor(LedBlue(value), LedBrightness(value)), frame[3 * led + 2]) << led;
    }
    for (int led = 1; led < kLedCount; ++led) {
        auto* button = As<DuiLib::CDeviceKeyButtonUI>(L"light_" + std::to_wstring(led));
        const uint32_t value = m_page->GetLedValue(led);
        EXPECT_EQ(LedRed(value) | (LedBlue(value) << 8) | (LedGreen(value) << 16), button->GetLightColor()) << led;
        EXPECT_EQ(LedBrightness(value), button->GetLightBrightness()) << led;
        EXPECT_TRUE(button->IsLightShown()) << led;
    }
}

TEST_P(MousePageLightingTest, ModesTheMouseRunsItselfSendNoFrame)
{
    LightInfo light = m_page->Profile().GetLightInfo();
    light.mode = 0;
    m_page->Profile().SetLightInfo(light);
    m_page->ApplyProfileLighting();
    for (int tick = 0; tick < 5; ++tick) FrameTick();
    Pump(30);
    EXPECT_TRUE(m_mouse->lastLightFrame().empty());
    // The picture still follows the effect the light thread steps.
    EXPECT_TRUE(PumpUntil(
        [&] {
            FrameTick();
            return As<DuiLib::CDeviceKeyButtonUI>(L"light_3")->GetLightColor() != 0xFFFFFF;
        },
        3000));
}

INSTANTIATE_TEST_SUITE_P(Links, MousePageLightingTest,
                         ::testing::Values(PageCase{{7, L"T4416.xml", L"T4416", false, true}, false},
                                           PageCase{{7, L"T4416.xml", L"T4416", false, true}, true}),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return info.param.receiver ? "Receiver" : "Cable";
                         });

}  // namespace
