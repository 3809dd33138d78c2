// The frame timer's work on the keyboard and headset pages: preview buttons and the bytes that
// reach the simulated device.
#include "SimulatedLightingDevice.h"

#include "devices/lighting/LightFrames.h"

#include <gtest/gtest.h>

namespace {

constexpr int kKeyboardModel = 11;
// Each slot takes three bytes, so a frame for this count has 90.
constexpr int kKeySlots = 30;

class KeyboardFrameTest : public SimulatedLightingTest {
protected:
    void SetUp() override
    {
        buttons = AddLightButtons(page, 3);
        Connect(sim::ProductKind::Keyboard, kKeyboardModel, page);
        // Maps key to LED number, with one entry for each way a key can be left out: 255 means no
        // LED, 170 is one past the last, and key 130 is past the keys although its LED 25 would
        // fit the frame.
        page.m_keyLedMap = {{0, 0}, {1, 5}, {2, 255}, {3, 170}, {51, 20}, {130, 25}};
        page.SetLedValue(0, MakeLedValue(255, 255, 255, 255));
        page.SetLedValue(1, MakeLedValue(100, 0, 0, 255));
        page.SetLedValue(2, MakeLedValue(9, 9, 9, 255));
        page.SetLedValue(3, MakeLedValue(9, 9, 9, 255));
        page.SetLedValue(51, MakeLedValue(10, 20, 30, 128));
        page.SetLedValue(130, MakeLedValue(9, 9, 9, 255));
    }

    LightingTestPage page{170};
    std::vector<OverlayButton*> buttons;
};

TEST_F(KeyboardFrameTest, MusicModesSendTheKeysAtTheirLedNumbersScaledByBrightness)
{
    for (uint8_t mode : {LightFrames::kKeyboardMusicMode, LightFrames::kKeyboardAudioColourMode}) {
        page.SetMode(mode);
        LightFrames::SendKeyboardFrame(page, kKeySlots);
        const sim::Bytes frame = product->lastLightFrame();
        ASSERT_EQ(3u * kKeySlots, frame.size()) << int{mode};
        sim::Bytes expected(3 * kKeySlots, 0);
        // The bytes fit channel * brightness / 256, rounded down: 255 * 255 / 256 gives 254, 100
        // gives 99, and 10, 20, 30 at brightness 128 give 5, 10, 15. A key starts at three times
        // its LED number, so LED 5 is byte 15 and LED 20 byte 60.
        expected[0] = expected[1] = expected[2] = 254;
        expected[15] = 99;
        expected[60] = 5;
        expected[61] = 10;
        expected[62] = 15;
        EXPECT_EQ(expected, frame);  // keys without an LED number, beyond 169 or past key 125 stay 0
    }
}

TEST_F(KeyboardFrameTest, OtherModesAndUnreadKeySlotCountsSendNothing)
{
    page.SetMode(6);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(0, Requests(0x12));
    page.SetMode(29);
    // Valid counts run from 1 to 170; these are the values just outside and a negative one, in a
    // mode that would otherwise send.
    for (int slots : {0, 171, -1}) LightFrames::SendKeyboardFrame(page, slots);
    EXPECT_EQ(0, Requests(0x12));
    // The slot count and mode are now valid, which leaves the switched-off light control as the
    // only reason to send nothing.
    page.SetLightControl(false);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(0, Requests(0x12));
}

// A keyboard that stops taking frames (asleep behind its receiver, or silent) is tried again a second later, not
// on every tick.
TEST_F(KeyboardFrameTest, FramesAreSkippedWhileTheKeyboardDoesNotTakeThem)
{
    page.SetMode(LightFrames::kKeyboardMusicMode);
    sim::CommandFault refuse;
    refuse.kind = sim::CommandFault::Kind::Status;
    refuse.command = 0x12;
    refuse.value = 0xFF;
    product->addFault(refuse);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    // One frame may cost more than one request, so the test keeps the count and later checks only
    // that it has not grown.
    const int refused = Requests(0x12);
    EXPECT_GE(refused, 1);
    page.now += 990;
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(refused, Requests(0x12));

    product->clearFaults();
    const int framesBefore = product->counters().lightFrames;
    // 990 + 10 completes the second of waiting. After a frame is accepted there is no further
    // wait, so both sends go out.
    page.now += 10;
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(framesBefore + 2, product->counters().lightFrames);
}

TEST_F(KeyboardFrameTest, PreviewShowsColoursOnlyOnTheLightPage)
{
    // The keyboard gets no frames in this mode, yet the preview is still updated. The button
    // receives the unscaled red 100 (0x64) and the brightness separately.
    page.SetMode(6);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(0x000064u, buttons[1]->lastColor);  // red | blue << 8 | green << 16
    EXPECT_EQ(255, buttons[1]->lastBrightness);
    EXPECT_TRUE(buttons[1]->shown);

    page.m_functionPage = 2;
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(0u, buttons[1]->lastColor);
    EXPECT_EQ(0, buttons[1]->lastBrightness);
    EXPECT_TRUE(buttons[1]->shown);

    page.m_functionPage = 1;
    // A hidden button is given brightness 0 even on the light page.
    buttons[0]->SetVisible(false);
    LightFrames::SendKeyboardFrame(page, kKeySlots);
    EXPECT_EQ(0, buttons[0]->lastBrightness);
}

TEST(KeyboardFrameBytesTest, FrameNeverReachesPastItsBuffer)
{
    std::vector<uint32_t> leds(170, MakeLedValue(255, 255, 255, 255));
    // Keys 0 to 125 fill LEDs 169 down to 44, so key 0 lands on the last three bytes, 507 to 509,
    // and byte 510 must stay 0. The remaining entries all point at LED 0 but are not keys.
    std::map<int, uint8_t> map;
    for (int i = 0; i < 170; ++i) map[i] = static_cast<uint8_t>(i < 126 ? 169 - i : 0);
    const LightFrames::Frame frame = LightFrames::BuildKeyboardFrame(leds, map);
    EXPECT_EQ(254, frame[3 * 169 + 2]);
    EXPECT_EQ(0, frame[3 * 170]);
    EXPECT_EQ(0, frame[0]);  // LED 0 comes from key 169, which is no key LED
}

class HeadsetFrameTest : public SimulatedLightingTest {
protected:
    LightingTestPage page{13};
};

TEST_F(HeadsetFrameTest, TwelveReportsCarryTheCappedChannels)
{
    auto buttons = AddLightButtons(page, 1);
    Connect(sim::ProductKind::Headset, 0, page);
    page.FillAll(MakeLedValue(255, 255, 255, 255));
    // LED 7 is the first LED of the second half and has a different value in each channel, so a
    // swapped channel or a shifted half would show.
    page.SetLedValue(7, MakeLedValue(100, 0, 255, 255));
    LightFrames::SendHeadsetFrame(page);
    EXPECT_EQ(0xFFFFFFu, buttons[0]->lastColor);

    const std::vector<sim::Bytes> reports = product->headsetReports();
    ASSERT_EQ(12u, reports.size());
    // Bytes 1 and 2 of each report in sending order. 0xAA, 0xAB and 0xAC carry red, green and blue
    // of LEDs 0 to 6; 0xAD, 0xAE and 0xAF carry the same channels of LEDs 7 to 12.
    const uint8_t order[12][2] = {{0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
                                  {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF}};
    for (size_t n = 0; n < reports.size(); ++n) {
        const sim::Bytes& report = reports[n];
        ASSERT_EQ(17u, report.size());
        EXPECT_EQ(0xFF, report[0]);
        EXPECT_EQ(order[n][0], report[1]) << n;
        EXPECT_EQ(order[n][1], report[2]) << n;
        EXPECT_EQ(0, report[3]);
        const bool firstHalf = report[2] <= 0xAC;
        for (int i = 0; i < (firstHalf ? 7 : 6); ++i) {
            const bool led7 = !firstHalf && i == 0;
            // Full channels are capped at 247. LED 7 gives 99 for its red 100, 0 for green and the
            // capped 247 for blue.
            const uint8_t expected = !led7 ? 247 : report[2] == 0xAD ? 99 : report[2] == 0xAE ? 0 : 247;
            EXPECT_EQ(expected, report[4 + i]) << "report " << n << " byte " << 4 + i;
        }
        // Channel bytes start at 4, so seven LEDs end before byte 11 and six before byte 10; the
        // rest of the 17 bytes is zero.
        for (size_t i = firstHalf ? 11 : 10; i < 17; ++i) EXPECT_EQ(0, report[i]) << "report " << n << " byte " << i;
    }
}

TEST_F(HeadsetFrameTest, LightControlOffSendsNoReports)
{
    Connect(sim::ProductKind::Headset, 0, page);
    page.SetLightControl(false);
    LightFrames::SendHeadsetFrame(page);
    EXPECT_EQ(0, product->counters().outputReports);
}

}  // namespace
