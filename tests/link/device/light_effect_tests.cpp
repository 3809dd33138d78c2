// The colour tables, the page's own light effects and the reactive key levels.
#include "LightTestPage.h"

#include "link/device/LedValue.h"
#include "link/device/LightTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using LightTables::Rgb;

// Packs the expected colour with the same two-argument MakeLedValue, so a test compares the whole
// LED value, colour and brightness, in one EXPECT_EQ.
uint32_t Led(Rgb color, uint8_t brightness) { return MakeLedValue(color, brightness); }

// Compares channel by channel, so a failure names both the channel and the table index that is
// wrong.
void ExpectColor(Rgb expected, Rgb actual, int index)
{
    EXPECT_EQ(expected.red, actual.red) << "entry " << index;
    EXPECT_EQ(expected.green, actual.green) << "entry " << index;
    EXPECT_EQ(expected.blue, actual.blue) << "entry " << index;
}

// The wheel has 192 entries in six segments of 32, and within a segment one channel moves while
// the other two hold. The cases take both ends of each segment, where an off-by-one would show,
// plus entries 9 and 41 inside a rising and a falling ramp. Indexes past the turn start over: 192
// equals entry 0, and 255 equals entry 63, because 255 - 192 = 63.
TEST(LightTablesTest, ColourWheelAtSegmentEdges)
{
    const struct {
        int index;
        Rgb color;
    } cases[] = {
        {0, {255, 1, 0}},     {31, {255, 255, 0}},  {32, {248, 255, 0}},  {63, {0, 255, 0}},
        {64, {0, 255, 1}},    {95, {0, 255, 255}},  {96, {0, 248, 255}},  {127, {0, 0, 255}},
        {128, {1, 0, 255}},   {159, {255, 0, 255}}, {160, {255, 0, 248}}, {191, {255, 0, 0}},
        {192, {255, 1, 0}},   {255, {0, 255, 0}},   {9, {255, 32, 0}},    {41, {134, 255, 0}},
    };
    for (const auto& c : cases) ExpectColor(c.color, LightTables::WheelColor(static_cast<uint8_t>(c.index)), c.index);
}

TEST(LightTablesTest, CurvesRiseAndFallSymmetrically)
{
    // The breath curve covers 0 to 127 and is mirrored, so n and 127 - n agree: 62 and 65 both
    // give 248. Positions just outside, -1 and 128, give 0 and do not wrap or read past the table.
    const struct {
        int at;
        uint8_t breath;
    } breath[] = {{0, 0}, {10, 10}, {11, 12}, {16, 22}, {62, 248}, {63, 255}, {64, 255}, {65, 248}, {127, 0},
                  {128, 0}, {-1, 0}};
    for (const auto& c : breath) EXPECT_EQ(c.breath, LightTables::BreathFactor(c.at)) << c.at;

    // The wave curve has 96 positions with its top at 47 and 48, and 1 and 94 both give 24.
    // Position 96, one past the end, must give the end value 22 again.
    const struct {
        int at;
        uint8_t wave;
    } wave[] = {{0, 22}, {1, 24}, {47, 255}, {48, 255}, {94, 24}, {95, 22}, {96, 22}, {13, 65}};
    for (const auto& c : wave) EXPECT_EQ(c.wave, LightTables::WaveFactor(c.at)) << c.at;
}

TEST(LightTablesTest, StepIndexesAreClampedBeforeTheLookUp)
{
    // Steps run from 0 to 4; a negative step counts as 0 and a larger one as 4. The two speed
    // columns fall as the step rises, because they count calls per move: a higher step means fewer
    // calls and a faster effect.
    const struct {
        int step;
        uint8_t brightness, speed, wheelSpeed;
    } cases[] = {{-1, 0, 8, 10}, {0, 0, 8, 10}, {1, 80, 6, 8}, {2, 135, 4, 5}, {3, 195, 2, 3},
                 {4, 255, 1, 1}, {5, 255, 1, 1}, {255, 255, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.brightness, LightTables::Brightness(c.step)) << c.step;
        EXPECT_EQ(c.speed, LightTables::SpeedSteps(c.step)) << c.step;
        EXPECT_EQ(c.wheelSpeed, LightTables::WheelSpeedSteps(c.step)) << c.step;
    }
    ExpectColor({0, 255, 180}, LightTables::FourColor(0), 0);
    ExpectColor({255, 0, 0}, LightTables::FourColor(3), 3);
    // An index beyond the four colours gives the first one, which the four-colour breathing relies
    // on when another effect has left a large wheel index.
    ExpectColor({0, 255, 180}, LightTables::FourColor(200), 200);
}

TEST(StepPhaseTest, WrapsAtTheLimitBothWays)
{
    // Going up, a sum that reaches the limit restarts at 0 and drops the excess: 180 + 16 = 196
    // with limit 192 gives 0, not 4. Going down from 0 gives limit - 1. A value already out of
    // range lands on the same wrap point, so 200 goes up to 0 and 150 goes down to 127. The last
    // case needs a sum wider than 8 bits: 250 + 16 = 266 would be cut to 10 and pass as below 255.
    const struct {
        int up;
        uint8_t limit, value, step, result;
    } cases[] = {{1, 128, 126, 1, 127}, {1, 128, 127, 1, 0},   {1, 192, 180, 16, 0},  {1, 128, 200, 1, 0},
                 {0, 128, 1, 1, 0},     {0, 128, 0, 1, 127},   {0, 192, 0, 1, 191},   {0, 128, 150, 1, 127},
                 {1, 255, 250, 16, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.result, CTolvarenUSBDevice::StepPhase(c.up, c.limit, c.value, c.step))
            << c.up << " " << int(c.value);
}

TEST(BaseEffectTest, BreathingWrapsThePhaseAndTurnsTheWheel)
{
    LightTestPage page;
    page.m_lightInfo.direction = 1;
    page.m_lightInfo.multiColor = 1;
    page.m_lightInfo.brightness = 4;
    std::vector<int> wheel;
    // Phase 127 is the last of a breath, so each call here ends one breath and moves the wheel on.
    // Setting the phase by hand avoids running through the whole curve.
    for (int breath = 0; breath < 14; ++breath) {
        page.m_effectPhase = 127;
        page.EffectBreathing();
        EXPECT_EQ(0, page.m_effectPhase);
        wheel.push_back(page.m_wheelIndex);
    }
    // The wheel moves 16 entries per breath and may rest on 192 before it returns to 0. That is
    // harmless for the colour, since WheelColor gives entry 0 for 192.
    EXPECT_EQ((std::vector<int>{16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 0, 16}), wheel);

    // Up to the top of the curve: full factor times full brightness, in the wheel colour.
    page.m_effectPhase = 62;
    // The phase moves before the paint; at 62 the curve would still give 248. The expected 254 is
    // 255 * 255 / 256 rounded down, so a full factor does not quite reach 255.
    page.EffectBreathing();
    EXPECT_EQ(Led(LightTables::WheelColor(16), 254), page.GetLedValue(3));

    // Running backwards, the phase wraps from 0 to 127, but this wrap leaves the wheel where it
    // was.
    page.m_lightInfo.direction = 0;
    page.m_effectPhase = 0;
    page.EffectBreathing();
    EXPECT_EQ(127, page.m_effectPhase);
    EXPECT_EQ(16, page.m_wheelIndex);
}

TEST(BaseEffectTest, SingleColourEffectsUseTheLightInfo)
{
    LightTestPage page;
    page.m_lightInfo.red = 10;
    page.m_lightInfo.green = 20;
    page.m_lightInfo.blue = 30;
    page.m_lightInfo.brightness = 2;
    // Brightness step 2 stands for 135 in the table, so the packed value carries 135 and not the
    // step number.
    page.EffectStatic();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(MakeLedValue(10, 20, 30, 135), page.GetLedValue(i));

    page.m_lightInfo.direction = 1;
    // With multiColor left at zero the breath uses the page's own colour. At the top of the curve
    // the brightness is 135 * 255 / 256, which rounds down to 134.
    page.m_effectPhase = 62;
    page.EffectBreathing();
    EXPECT_EQ(MakeLedValue(10, 20, 30, 134), page.GetLedValue(0));

    page.m_lightInfo.brightness = 9;  // outside the table: full brightness
    page.EffectStatic();
    EXPECT_EQ(MakeLedValue(10, 20, 30, 255), page.GetLedValue(0));

    page.EffectOff();
    EXPECT_EQ(0u, page.GetLedValue(0));
}

TEST(BaseEffectTest, SpectrumRunsOneTurnEachWay)
{
    LightTestPage page;
    page.m_lightInfo.brightness = 1;
    page.m_lightInfo.direction = 1;
    // The index moves first and is painted after: 191 goes up to 0 and entry 0 is shown.
    // Backwards, 0 goes to 191, whose colour is pure red.
    page.m_effectPhase = 191;
    page.EffectSpectrum();
    EXPECT_EQ(0, page.m_effectPhase);
    EXPECT_EQ(Led(LightTables::WheelColor(0), 80), page.GetLedValue(2));
    page.m_lightInfo.direction = 0;
    page.EffectSpectrum();
    EXPECT_EQ(191, page.m_effectPhase);
    EXPECT_EQ(Led({255, 0, 0}, 80), page.GetLedValue(2));
}

TEST(BaseEffectTest, FourColourBreathingCyclesTheFourColours)
{
    LightTestPage page;
    page.m_lightInfo.direction = 1;
    page.m_lightInfo.brightness = 4;
    page.m_wheelIndex = 200;  // left by another effect
    page.m_effectPhase = 62;
    page.EffectBreathingFourColor();
    EXPECT_EQ(Led({0, 255, 180}, 254), page.GetLedValue(0));
    std::vector<int> colours;
    // The first breath end takes the stale 200 to 0 and not on to 1, so the cycle starts cleanly
    // with the first colour and wraps after the fourth.
    for (int breath = 0; breath < 5; ++breath) {
        page.m_effectPhase = 127;
        page.EffectBreathingFourColor();
        colours.push_back(page.m_wheelIndex);
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0}), colours);
}

TEST(BaseEffectTest, BlinkHalfPeriodFollowsTheSpeedIndex)
{
    const struct {
        uint8_t speed;
        DWORD halfPeriod;
    } cases[] = {{0, 1600}, {1, 1200}, {2, 800}, {3, 400}, {4, 200}, {77, 200}};
    for (const auto& c : cases) {
        // A new page for each speed, so the blink state and toggle time of the case before do not
        // carry over.
        LightTestPage page;
        page.m_lightInfo.speed = c.speed;
        page.m_lightInfo.brightness = 4;
        page.m_lightInfo.red = 255;
        page.EffectBlink();  // first toggle: on
        ASSERT_TRUE(page.m_blinkOn);
        EXPECT_EQ(Led({255, 0, 0}, 255), page.GetLedValue(0));
        const DWORD toggled = page.now;
        // One millisecond before the half period nothing may change, and this early call must not
        // restart the clock either, or the toggle at exactly the half period would not come.
        page.now = toggled + c.halfPeriod - 1;
        page.EffectBlink();
        EXPECT_TRUE(page.m_blinkOn) << int(c.speed);
        page.now = toggled + c.halfPeriod;
        page.EffectBlink();
        EXPECT_FALSE(page.m_blinkOn) << int(c.speed);
        EXPECT_EQ(0u, page.GetLedValue(0));
    }
}

TEST(BaseEffectTest, MulticolourBlinkStepsTheWheelBy16)
{
    LightTestPage page;
    page.m_lightInfo.multiColor = 1;
    page.m_lightInfo.speed = 4;
    page.m_lightInfo.brightness = 4;
    // The index moves before the paint, and 176 + 16 = 192 reaches the end of the wheel, so the
    // first flash shows entry 0.
    page.m_effectPhase = 176;
    page.EffectBlink();
    EXPECT_EQ(0, page.m_effectPhase);
    EXPECT_EQ(Led(LightTables::WheelColor(0), 255), page.GetLedValue(1));
    page.now += 200;
    page.EffectBlink();  // off
    page.now += 200;
    // The index moves at every toggle, the dark one included: 0, then 16 while off, then 32. Two
    // flashes in a row are therefore 32 entries apart.
    page.EffectBlink();
    EXPECT_EQ(32, page.m_effectPhase);
    EXPECT_EQ(Led(LightTables::WheelColor(32), 255), page.GetLedValue(1));

    LightTestPage four;
    four.m_lightInfo.speed = 4;
    four.m_lightInfo.brightness = 4;
    four.m_effectPhase = 3;
    four.EffectBlinkFourColor();
    EXPECT_EQ(0, four.m_effectPhase);
    EXPECT_EQ(Led({0, 255, 180}, 255), four.GetLedValue(0));
}

// The amount taken off depends on both the mode and the current level: mode 0 drops by 40 down to
// 95, then by 30 down to 35, and by 1 near the end.
TEST(ReactiveLevelTest, FadeFollowsTheCurveOfTheMode)
{
    const struct {
        int mode;
        std::vector<int> levels;
    } cases[] = {
        {0, {255, 215, 175, 135, 95, 65, 35, 20, 12, 11, 10}},
        {11, {255, 210, 165, 120, 85, 60, 50, 40, 30, 25, 20, 15, 14}},
        {29, {255, 215, 175, 135, 100, 75, 65, 55, 50, 45, 40, 35, 30, 28}},
        {7, {255, 215, 175, 135, 95, 65, 35, 25, 17, 9, 8}},
    };
    for (const auto& c : cases) {
        LightTestPage page;
        // 169 is the last valid level index, so the test also covers the upper bound.
        page.m_reactiveLevels[169] = 255;
        std::vector<int> seen;
        for (size_t i = 0; i < c.levels.size(); ++i) {
            // The level is recorded before the decay, so each list starts with the full 255.
            seen.push_back(page.m_reactiveLevels[169]);
            page.DecayKeyLevel(169, c.mode);
        }
        EXPECT_EQ(c.levels, seen) << "mode " << c.mode;
        // More passes than the tail needs: the level must stop at 0 and not wrap round to a high
        // value.
        for (int i = 0; i < 40; ++i) page.DecayKeyLevel(169, c.mode);
        EXPECT_EQ(0, page.m_reactiveLevels[169]);
    }
}

TEST(ReactiveLevelTest, IndexesOutsideTheLevelsAreIgnored)
{
    LightTestPage page;
    // Non-zero levels everywhere, so a decay that hit a wrong entry would show.
    for (int i = 0; i < CTolvarenUSBDevice::kReactiveLevelCount; ++i) page.m_reactiveLevels[i] = 100;
    for (int index : {-1, 170, 100000}) page.DecayKeyLevel(index, 0);
    for (int i = 0; i < CTolvarenUSBDevice::kReactiveLevelCount; ++i) ASSERT_EQ(100, page.m_reactiveLevels[i]);
}

TEST(ReactiveLevelTest, KeyRingRotatesAndMarksItsFirstNinePositions)
{
    LightTestPage page;
    for (int i = 0; i < CTolvarenUSBDevice::kKeyRingSize; ++i) page.m_keyRing[i] = static_cast<uint8_t>(i + 1);
    // Direction 1 shifts each entry one place up and brings the last of the 23 to the front. The
    // two calls with 0 below first undo this, then move entry 1 to the end.
    page.RotateKeyRing(1);
    EXPECT_EQ(23, page.m_keyRing[0]);
    EXPECT_EQ(1, page.m_keyRing[1]);
    EXPECT_EQ(22, page.m_keyRing[22]);
    page.RotateKeyRing(0);
    page.RotateKeyRing(0);
    EXPECT_EQ(2, page.m_keyRing[0]);
    EXPECT_EQ(1, page.m_keyRing[22]);

    // The ring still holds non-zero values from the rotation, which MarkPressedKeys would turn
    // into levels. ClearKeyLevels empties the ring as well as the levels.
    page.ClearKeyLevels();
    // The ring position selects the level, not the value stored there: the 5 at position 0 lights
    // level 0. Any of the two non-zero values marks its position, and position 9 is already past
    // the nine that count.
    page.m_keyRing[0] = 5;
    page.m_keyRing[8] = 1;
    page.m_keyRing[9] = 1;
    page.MarkPressedKeys();
    EXPECT_EQ(255, page.m_reactiveLevels[0]);
    EXPECT_EQ(0, page.m_reactiveLevels[1]);
    EXPECT_EQ(255, page.m_reactiveLevels[8]);
    EXPECT_EQ(0, page.m_reactiveLevels[9]);
    page.ClearKeyLevels();
    EXPECT_EQ(0, page.m_reactiveLevels[0]);
    EXPECT_EQ(0, page.m_keyRing[0]);
}

}  // namespace
