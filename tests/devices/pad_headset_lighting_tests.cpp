// The mouse pad's and the headset's software lighting from the connect on: the page's light thread paints
// the profile's light mode into the LED values, and the device tab's frame timer sends what it painted. The
// headset takes every frame as twelve HID output reports; the pad takes light-frame commands, in the
// streamed light mode only, as the mouse does.
#include "PadHeadsetPageFixture.h"

#include "link/DeviceCommand.h"
#include "link/device/LedValue.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "tests/panels/devicetab/FireTabTimer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

constexpr uint8_t kStaticMode = 3;
constexpr uint8_t kStreamedMode = 11;
constexpr uint8_t kFullBrightness = 4;

bool WaitUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

template <class Page>
class PadHeadsetLighting : public PadHeadsetPageTest<Page> {
protected:
    static constexpr int kLedCount = PadHeadsetPageTest<Page>::kHeadset ? 13 : 15;

    // The device tab's connect with the profile's light setting: mode, one colour at full brightness.
    void ConnectWithLight(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue)
    {
        Page& page = *this->m_page;
        page.SetLedCount(kLedCount);
        this->Attach();
        page.OnConnected();
        LightInfo light = page.Profile().GetLightInfo();
        light.mode = mode;
        light.brightness = kFullBrightness;
        light.multiColor = 0;
        light.red = red;
        light.green = green;
        light.blue = blue;
        page.Profile().SetLightInfo(light);
        page.ApplyProfileLighting();
        m_tab.SetTimerHooks([](UINT, UINT) {}, [](UINT) {});
        m_tab.BindDevice(&page);
    }

    void TearDown() override
    {
        this->m_page->SetDeviceOption(nullptr);
        PadHeadsetPageTest<Page>::TearDown();
    }

    bool EveryLedShows(uint32_t value)
    {
        return WaitUntil([&] {
            for (int led = 0; led < kLedCount; ++led)
                if (this->m_page->GetLedValue(led) != value) return false;
            return true;
        });
    }

    CDeviceOptionUI m_tab;
};

using HeadsetLighting = PadHeadsetLighting<CTolvarenHS7719Device>;
using PadLighting = PadHeadsetLighting<CTolvarenMousePadDevice>;

TEST_F(HeadsetLighting, TheThreadsColoursReachTheHeadsetAsTwelveCappedOutputReports)
{
    ConnectWithLight(kStaticMode, 200, 100, 255);
    ASSERT_TRUE(m_page->IsLightThreadRunning());
    ASSERT_TRUE(EveryLedShows(MakeLedValue(200, 100, 255, 255)));

    FireTabTimer(m_tab, TIMER_LIGHT_FRAME);
    const std::vector<sim::Bytes> all = m_device->headsetReports();
    ASSERT_GE(all.size(), 12u);
    const std::vector<sim::Bytes> frame(all.end() - 12, all.end());
    // Red, green and blue at full brightness (scaled by 255/256), blue capped at 247; parts 0xAA-0xAC carry
    // LEDs 0-6, parts 0xAD-0xAF LEDs 7-12, each for both targets.
    const uint8_t channel[3] = {199, 99, 247};
    const uint8_t order[12][2] = {{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
                                  {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
    for (size_t n = 0; n < frame.size(); ++n) {
        const sim::Bytes& report = frame[n];
        ASSERT_EQ(17u, report.size());
        EXPECT_EQ(0xFF, report[0]);
        EXPECT_EQ(order[n][0], report[1]) << n;
        EXPECT_EQ(order[n][1], report[2]) << n;
        const int part = report[2] - 0xAA;
        const size_t leds = part < 3 ? 7 : 6;
        for (size_t i = 0; i < 13; ++i)
            EXPECT_EQ(i < leds ? channel[part % 3] : 0, report[4 + i]) << "report " << n << " byte " << 4 + i;
    }
}

TEST_F(PadLighting, OnlyTheStreamedModeSendsTheThreadsColoursToThePad)
{
    // The streamed mode plays the profile's custom sequence: one static step.
    const std::wstring folder = m_page->GetUserDataFolder();
    CreateDirectoryW(folder.c_str(), nullptr);
    Json::Value config;
    config["LightInfo"][0][kStreamedMode]["Guid"] = "padstream";
    ASSERT_TRUE(WriteJsonFile((folder + L"obrec_light.config").c_str(), config));
    Json::Value effect;
    Json::Value& step = effect["LEDEffectList"][0];
    step["LEDREGMode"] = 1;
    step["LEDBrightness"] = kFullBrightness;
    step["LEDSpeed"] = 4;
    step["red"] = 10;
    step["green"] = 20;
    step["blue"] = 30;
    step["Time"] = 100000;
    step["Cyle"] = 1;
    ASSERT_TRUE(WriteJsonFile((folder + L"padstream.light").c_str(), effect));

    ConnectWithLight(kStaticMode, 200, 100, 255);
    ASSERT_TRUE(m_page->IsLightThreadRunning());
    ASSERT_TRUE(EveryLedShows(MakeLedValue(200, 100, 255, 255)));
    m_device->clearLog();
    FireTabTimer(m_tab, TIMER_LIGHT_FRAME);
    for (uint8_t command : Commands()) EXPECT_NE(CMD_LIGHT_FRAME, command);

    LightInfo light = m_page->Profile().GetLightInfo();
    light.mode = kStreamedMode;
    m_page->Profile().SetLightInfo(light);
    m_page->ApplyProfileLighting();
    ASSERT_TRUE(EveryLedShows(MakeLedValue(10, 20, 30, 255)));
    FireTabTimer(m_tab, TIMER_LIGHT_FRAME);
    // One colour per key slot the pad's information block names (15).
    sim::Bytes expected;
    for (int led = 0; led < 15; ++led) expected.insert(expected.end(), {9, 19, 29});
    EXPECT_EQ(expected, m_device->lastLightFrame());
}

}  // namespace
