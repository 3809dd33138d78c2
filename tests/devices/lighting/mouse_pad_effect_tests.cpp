// The mouse, mouse pad and headset light effects: a few steps of each, with exact LED values.
#include "LightingTestPage.h"

#include "devices/lighting/MouseLightEngine.h"
#include "devices/lighting/MusicLevels.h"
#include "devices/lighting/PadLightEngine.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Filled into the LEDs before a test, so an LED that an effect skipped can be told from one it
// wrote as dark (0).
constexpr uint32_t kUntouched = 0x01020304;

class MouseEffectTest : public ::testing::Test {
protected:
    MouseEffectTest()
    {
        page.FillAll(kUntouched);
        page.SetColour(255, 0, 0);
        page.m_lightInfo.direction = 1;
        // A fixed source makes random hues exact: FlashAllLedsRandom stores 5 as the hue offset.
        engine.Random().SetSource([](int) { return 5; });
        AudioLightInfo& audio = page.m_audioLightInfo;
        audio.bkRed = 1;
        audio.bkGreen = 2;
        audio.bkBlue = 3;
        audio.fgRed = 200;
        // The counter is static and outlives the fixture, so counts left by one test would shift
        // the trigger point of the next.
        MouseLightEngine::musicTriggerCounter = 0;
    }

    uint32_t At(int led) { return page.GetLedValue(led); }
    uint8_t Level(int led) { return page.m_reactiveLevels[led]; }

    // Gives all nine bands the same level, so the expected values do not depend on which band an
    // LED follows.
    void Feed(int level)
    {
        const std::vector<int> bands(9, level);
        engine.OnAudioSpectrum(bands.data(), static_cast<int>(bands.size()));
    }

    // Renders from the levels of the last Feed. The audio mode stays set afterwards and also
    // applies to the next Feed.
    void Music(int audioMode)
    {
        page.m_audioLightInfo.audioMode = static_cast<uint8_t>(audioMode);
        engine.RenderMusicEffect();
    }

    LightingTestPage page{15};
    // Declared after page because members are initialised in declaration order and the engine is
    // built from the page.
    MouseLightEngine engine{page, page.lightState};
    const uint32_t background = MakeLedValue(1, 2, 3, 255);
};

// Column n shows wheel entry 2 + 7n: column 0 (LEDs 0 and 13) has 2, column 1 has 9, column 6
// (LEDs 6, 14 and 7) has 2 + 42 = 44.
TEST_F(MouseEffectTest, ColumnWaveRunsSevenWheelEntriesPerColumn)
{
    page.SetColour(0, 0, 0, true);
    engine.EffectColumnWave();
    for (int led : {0, 13}) EXPECT_EQ(Led(Wheel(2), 255), At(led)) << led;
    for (int led : {1, 12}) EXPECT_EQ(Led(Wheel(9), 255), At(led)) << led;
    for (int led : {6, 14, 7}) EXPECT_EQ(Led(Wheel(44), 255), At(led)) << led;

    page.SetColour(255, 0, 0);
    // The first call has moved the phase on; back at 0, the single-colour wave starts at position
    // 2 as well.
    page.m_effectPhase = 0;
    engine.EffectColumnWave();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 26), At(0));  // wave position 2
    EXPECT_EQ(MakeLedValue(255, 0, 0, 48), At(1));  // position 9
}

TEST_F(MouseEffectTest, NotificationFlashFadesEveryLedOutInModeSixOnly)
{
    page.SetMode(0);
    engine.FlashAllLedsRandom();
    EXPECT_EQ(0, engine.pressFadeStates[3]);

    page.SetMode(6);
    engine.FlashAllLedsRandom();
    EXPECT_EQ(1, engine.pressFadeStates[14]);
    EXPECT_EQ(5, page.m_hueOffsets[14]);
    engine.EffectKeyPressFade();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 254), At(3));  // full level, now falling
    engine.EffectKeyPressFade();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 239), At(3));
    // The level drops by 15 a step (254 to 239), so 239 is used up after 16 more steps. Running 20
    // also shows that it stops at 0 instead of wrapping round.
    for (int i = 0; i < 20; ++i) engine.EffectKeyPressFade();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), At(14));
}

TEST_F(MouseEffectTest, FlowingColourCarriesTheRingMarkerAcrossTheColumns)
{
    page.SetMode(9);
    engine.EffectFlowingColour();
    EXPECT_EQ(215, Level(0));
    // The LED shows one less than the stored level, 214 for 215. LED 1, still without the marker,
    // is written with level 0 and no longer holds the fill value.
    EXPECT_EQ(MakeLedValue(255, 0, 0, 214), At(0));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 214), At(13));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), At(1));
    engine.EffectFlowingColour();
    EXPECT_EQ(215, Level(1));
    // One step after the marker has passed, column 0 has lost 40: 215 - 40 = 175.
    EXPECT_EQ(175, Level(0));
}

// Each loud band adds one to the counter, so a call adds 9: seven calls give 63 and start nothing.
// The eighth would make 72, which starts the waves and puts the counter back to 0. Silent calls
// add nothing.
TEST_F(MouseEffectTest, LoudSpectrumStartsWavesAtBothEndsOnTheEighthCall)
{
    page.SetMode(11);
    page.m_audioLightInfo.audioMode = 5;
    for (int i = 0; i < 7; ++i) Feed(2000);
    EXPECT_EQ(63, MouseLightEngine::musicTriggerCounter.load());
    EXPECT_EQ(0, engine.waves.Fronts(0));
    Feed(2000);
    EXPECT_EQ(0, MouseLightEngine::musicTriggerCounter.load());
    EXPECT_EQ(1 << 1, engine.waves.Fronts(0));  // LED 7
    EXPECT_EQ(1 << 1, engine.waves.Fronts(6));  // LED 13
    for (int i = 0; i < 5; ++i) Feed(0);
    EXPECT_EQ(0, MouseLightEngine::musicTriggerCounter.load());
}

// Negative levels become 0, levels in range stay as they are, and larger ones are cut to
// kMaxLevel. The first and last band are both checked, then the renderers run on the same
// extremes.
TEST_F(MouseEffectTest, BandsFromAnySourceAreBoundedOnEntry)
{
    const struct {
        int level;
        int32_t kept;
    } cases[] = {{INT_MIN, 0}, {-716000, 0}, {2400, 2400}, {INT_MAX, MusicLevels::kMaxLevel}};
    page.SetMode(11);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // The case before ends with audio mode 5 still set, so each case starts again from 0.
        page.m_audioLightInfo.audioMode = 0;
        Feed(c.level);
        EXPECT_EQ(c.kept, engine.bandInput[0]);
        EXPECT_EQ(c.kept, engine.bandInput[8]);
        for (int audioMode : {0, 1, 3, 5}) {
            Feed(c.level);
            Music(audioMode);
        }
        EXPECT_GE(MouseLightEngine::musicTriggerCounter.load(), 0);
    }
}

TEST_F(MouseEffectTest, RingsShowTheForegroundWithTheVolume)
{
    Music(1);  // silence: every ring shows the background
    for (int led : {14, 3, 0, 7}) EXPECT_EQ(background, At(led)) << led;
    Feed(2000);
    Music(1);
    for (int led : {14, 3, 0, 7}) EXPECT_EQ(MakeLedValue(200, 0, 0, 255), At(led)) << led;
    EXPECT_EQ(255, Level(7));
}

// Neighbouring columns are nine wheel entries apart (9, then 18). Columns count from the other end
// than in the column wave: LEDs 6 and 14 are in column 0 here and in column 6 there.
TEST_F(MouseEffectTest, ColumnsLightWithTheVolumeAndOnlyFadeInSilence)
{
    Music(3);
    EXPECT_EQ(0, Level(6));
    // The silent render counts as a step too; without this reset the wheel entries expected below
    // would depend on it.
    page.m_effectPhase = 0;
    Feed(2000);
    Music(3);
    EXPECT_EQ(Led(Wheel(9), 254), At(6));   // column 0 of the byte matrix
    EXPECT_EQ(Led(Wheel(18), 254), At(5));  // column 1
    EXPECT_EQ(255, Level(14));  // column 0, row 2
}

TEST_F(MouseEffectTest, BandBarsLightTheEntriesPastTheHeight)
{
    Feed(2000);  // height 1
    Music(0);
    EXPECT_EQ(background, At(6));  // entry 0: peak, dark
    EXPECT_EQ(background, At(5));  // entry 1
    EXPECT_EQ(MakeLedValue(200, 0, 0, 254), At(4));  // entry 2: bar
    EXPECT_EQ(255, Level(0));
}

// RunPass takes the tick count by reference and sets it to 0 when a step is due, otherwise leaves
// it. The cases sit on both sides of a limit: mode 5 at speed 0 waits at 15 ticks and runs at 16.
TEST_F(MouseEffectTest, DispatchFollowsTheMouseSpeedTable)
{
    struct Case {
        uint8_t mode;
        uint8_t speed;
        uint32_t ticks;
        bool runs;
    };
    const Case cases[] = {
        {5, 0, 15, false}, {5, 0, 16, true}, {9, 0, 8, true},  {9, 0, 7, false}, {5, 4, 2, true},
        {7, 4, 1, true},   {8, 1, 5, false}, {8, 1, 6, true},  {11, 0, 1, false}, {11, 0, 2, true},
    };
    for (const Case& c : cases) {
        page.SetMode(c.mode, c.speed);
        // A copy, because RunPass changes its argument. No case starts at 0 ticks, so a 0
        // afterwards means that the step ran.
        uint32_t ticks = c.ticks;
        engine.RunPass(ticks);
        EXPECT_EQ(c.runs, ticks == 0) << "mode " << int{c.mode} << " speed " << int{c.speed} << " ticks " << c.ticks;
    }
    page.SetMode(12);
    // The cases above have written the LEDs; after refilling, a 0 in LED 0 proves that this pass
    // wrote it.
    page.FillAll(kUntouched);
    uint32_t ticks = 3;
    engine.RunPass(ticks);
    EXPECT_EQ(3u, ticks);
    EXPECT_EQ(0u, At(0));  // the custom sequence, empty: every LED off
}

// ---- mouse pad and headset ----

class PadEffectTest : public ::testing::Test {
protected:
    PadEffectTest()
    {
        pad.FillAll(kUntouched);
        headset.FillAll(kUntouched);
        for (LightingTestPage* page : {&pad, &headset}) {
            page->SetColour(255, 0, 0);
            page->m_lightInfo.direction = 1;
        }
    }

    LightingTestPage pad{15};
    LightingTestPage headset{13};
    // Both engines are the same class; the family passed here selects the spacing and step size
    // that the tests below tell apart.
    PadLightEngine padEngine{pad, pad.lightState, PadLightEngine::Family::MousePad};
    PadLightEngine headsetEngine{headset, headset.lightState, PadLightEngine::Family::Headset};
};

// The pad spaces its LEDs 7 wheel entries apart, the headset 16. Headset LED 12 lands on 2 + 192 =
// 194, past the wheel's 192 entries, and wraps to entry 2, the colour of LED 0.
TEST_F(PadEffectTest, RainbowWaveSpacingDiffersBetweenPadAndHeadset)
{
    pad.SetColour(0, 0, 0, true);
    headset.SetColour(0, 0, 0, true);
    padEngine.EffectRainbowWave();
    headsetEngine.EffectRainbowWave();
    EXPECT_EQ(Led(Wheel(2), 255), pad.GetLedValue(0));
    EXPECT_EQ(Led(Wheel(9), 255), pad.GetLedValue(1));
    EXPECT_EQ(Led(Wheel(2), 255), headset.GetLedValue(0));
    EXPECT_EQ(Led(Wheel(18), 255), headset.GetLedValue(1));
    EXPECT_EQ(Led(Wheel(2 + 16 * 12 - 192), 255), headset.GetLedValue(12));
}

TEST_F(PadEffectTest, SingleColourWaveOfTheHeadsetMovesThreePositionsAndSpacesTen)
{
    padEngine.EffectRainbowWave();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 26), pad.GetLedValue(0));  // position 2
    EXPECT_EQ(MakeLedValue(255, 0, 0, 48), pad.GetLedValue(1));  // position 9
    headsetEngine.EffectRainbowWave();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 29), headset.GetLedValue(0));  // position 3
    EXPECT_EQ(MakeLedValue(255, 0, 0, 64), headset.GetLedValue(1));  // position 13
    headsetEngine.EffectRainbowWave();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 38), headset.GetLedValue(0));  // position 6
}

// Steps 1 and 2 leave LED 0 dark, step 3 lights it and moves the marker to ring entry 1, and step
// 5 lights LED 1.
TEST_F(PadEffectTest, FlowingLightsMoveTheMarkerEverySecondStep)
{
    pad.SetMode(6);
    padEngine.EffectFlowingLights();
    padEngine.EffectFlowingLights();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), pad.GetLedValue(0));
    padEngine.EffectFlowingLights();  // third step: the marker lights LED 0, then moves on
    EXPECT_EQ(MakeLedValue(255, 0, 0, 214), pad.GetLedValue(0));
    EXPECT_EQ(1, pad.m_keyRing[1]);
    padEngine.EffectFlowingLights();
    padEngine.EffectFlowingLights();
    EXPECT_EQ(215, pad.m_reactiveLevels[1]);
}

TEST_F(PadEffectTest, FlowingPairsShowBothLedsOfAPairAlike)
{
    pad.SetColour(0, 0, 0, true);
    pad.SetMode(7);
    // Comparing after every step also covers the fading levels in between, not just the final
    // picture.
    for (int step = 0; step < 9; ++step) {
        padEngine.EffectFlowingPairs();
        for (int led = 1; led <= 7; ++led)  // pairs (1, 14) ... (7, 8)
            EXPECT_EQ(pad.GetLedValue(led), pad.GetLedValue(15 - led)) << "step " << step << " LED " << led;
    }
    EXPECT_NE(0u, pad.GetLedValue(1) >> 24);  // the marker has lit the first pair
    EXPECT_EQ(kUntouched, pad.GetLedValue(0));  // no pair holds LED 0
}

// True moves entries up by one, false moves them down. With a count of 8, entry 0 wraps to entry 7
// and entry 8 stays untouched.
TEST_F(PadEffectTest, LedRingRotatesItsFirstEntriesOnly)
{
    pad.m_keyRing[0] = 1;
    pad.RotateLedRing(8, true);
    EXPECT_EQ(0, pad.m_keyRing[0]);
    EXPECT_EQ(1, pad.m_keyRing[1]);
    pad.RotateLedRing(8, false);
    EXPECT_EQ(1, pad.m_keyRing[0]);
    pad.RotateLedRing(8, false);
    EXPECT_EQ(1, pad.m_keyRing[7]);
    EXPECT_EQ(0, pad.m_keyRing[8]);
    // With entry 7 cleared, the 1 that arrives in entry 0 can only come from entry 22, the last of
    // the ring's 23. This shows that a count of 40 is cut to the ring size.
    pad.m_keyRing[7] = 0;
    pad.m_keyRing[22] = 1;
    pad.RotateLedRing(40, true);  // at most the whole ring
    EXPECT_EQ(1, pad.m_keyRing[0]);
}

// The sequence leaves the tick count alone and, being empty, writes every LED as 0. Mode 0 at
// speed 0 is the contrast: 7 ticks are kept, and at 8 the step runs and clears them.
TEST_F(PadEffectTest, ModesFiveAndNineAndAbovePlayTheSequence)
{
    for (uint8_t mode : {uint8_t{5}, uint8_t{9}, uint8_t{20}}) {
        pad.SetMode(mode);
        pad.FillAll(kUntouched);
        uint32_t ticks = 4;
        padEngine.RunPass(ticks);
        EXPECT_EQ(4u, ticks);
        EXPECT_EQ(0u, pad.GetLedValue(0)) << int{mode};
    }
    pad.SetMode(0, 0);
    uint32_t ticks = 7;
    padEngine.RunPass(ticks);
    EXPECT_EQ(7u, ticks);
    ticks = 8;
    padEngine.RunPass(ticks);
    EXPECT_EQ(0u, ticks);
}

}  // namespace
