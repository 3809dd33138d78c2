// The keyboard's software light effects: a few steps of each over its tables, with exact LED values.
#include "LightingTestPage.h"

#include "devices/lighting/KeyboardLightEngine.h"
#include "devices/lighting/KeyboardLightTables.h"
#include "devices/lighting/MusicLevels.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Filled into each LED before a test, so a later read of this value proves the effect did not
// write that LED.
constexpr uint32_t kUntouched = 0x01020304;
// A key's slot is this base plus its number. The highest, 77 + 169 = 246, still fits the uint8_t
// of the slot map.
constexpr int kKeySlotCode = 77;

class KeyboardEffectTest : public ::testing::Test {
protected:
    // Fixes what would otherwise vary between runs: LED contents, colour, direction, and the
    // random source, which returns 5 whatever range is asked for. Exact LED values depend on all
    // of these.
    KeyboardEffectTest()
    {
        page.FillAll(kUntouched);
        page.SetColour(255, 0, 0);
        page.m_lightInfo.direction = 1;
        engine.Random().SetSource([](int) { return 5; });
    }

    uint32_t At(int key) { return page.GetLedValue(key); }
    uint8_t Level(int key) { return page.m_reactiveLevels[key]; }

    void Steps(int mode, int count)
    {
        for (int i = 0; i < count; ++i) engine.RunEffect(mode);
    }

    // A key press or release as the keyboard reports it, through its key slot.
    void Key(int key, int action)
    {
        // The event names a slot and not a key, so the order matters: the map entry is written
        // first, the engine then takes over the map, and only then can the event find its key.
        page.m_keySlotMap[key] = static_cast<uint8_t>(kKeySlotCode + key);
        engine.UpdateKeySlots();
        engine.OnKeyEvent(kKeySlotCode + key, action);
    }

    LightingTestPage page{170};
    // Declared after the page because it is built from it; members are destroyed in reverse order,
    // so the page outlives the engine.
    KeyboardLightEngine engine{page, page.lightState};
};

TEST(KeyboardLightTablesTest, LayoutLookUps)
{
    using namespace KeyboardLightTables;
    int column = -1;
    int row = -1;
    ASSERT_TRUE(FindCell(51, &column, &row));
    EXPECT_EQ(10, column);
    EXPECT_EQ(2, row);
    EXPECT_FALSE(FindCell(169, &column, &row));
    EXPECT_EQ(kNoKey, MatrixKey(0, 0));
    EXPECT_EQ(kNoKey, MatrixKey(23, 1));
    EXPECT_EQ(131, MatrixKey(22, 5));
    EXPECT_EQ(105, RunningOrderKey(109));
    EXPECT_EQ(kNoKey, RunningOrderKey(110));
    EXPECT_EQ(0, RunningOrderKey(126));
    EXPECT_EQ(0, RunningOrderKey(169));
    EXPECT_EQ(77, OrderKey(106));
    EXPECT_EQ(kNoKey, OrderKey(107));
    // Index 103 has passed all seven gaps, 103 + 7 = 110, while index 11 has passed one, 11 + 1 =
    // 12.
    EXPECT_EQ(110, SparklePosition(103));  // 111 positions less the seven gaps
    EXPECT_EQ(12, SparklePosition(11));
    EXPECT_EQ(1, LongCurve(87));
    EXPECT_EQ(0, LongCurve(88));
    EXPECT_EQ(51, KeyboardLightEngine::ValidateLedIndex(51));
    EXPECT_EQ(kNoKey, KeyboardLightEngine::ValidateLedIndex(100));  // not on the snake
}

TEST_F(KeyboardEffectTest, ColumnWaveSingleColourRunsSevenWavePositionsPerColumn)
{
    engine.EffectColumnWave();
    EXPECT_EQ(1, page.m_effectPhase);
    // The brightness in the LED value is one below the curve value in brackets: 27 gives 26, 49
    // gives 48, 77 gives 76. Other single-colour checks below show the same step between level and
    // LED.
    EXPECT_EQ(MakeLedValue(255, 0, 0, 26), At(120));  // column 0, wave position 2 (27)
    EXPECT_EQ(MakeLedValue(255, 0, 0, 48), At(21));   // column 1, position 9 (49)
    EXPECT_EQ(MakeLedValue(255, 0, 0, 76), At(0));    // column 2, position 16 (77)
    EXPECT_EQ(kUntouched, At(126));                    // LED slots past the keys stay
    engine.EffectColumnWave();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 29), At(120));  // position 3 (30)

    // Running the other way, the phase wraps from 0 to 95. The checks fit a wave position of the
    // new phase plus 1 on a cycle of 96, so 95 + 1 comes back to position 0.
    page.m_lightInfo.direction = 0;
    page.m_effectPhase = 0;
    engine.EffectColumnWave();
    EXPECT_EQ(95, page.m_effectPhase);
    EXPECT_EQ(MakeLedValue(255, 0, 0, 21), At(120));  // position 0 (22)
}

TEST_F(KeyboardEffectTest, WheelEffectsStartOneStepOnAndSpaceTheirColumnsRowsAndRings)
{
    struct Case {
        int mode;
        int key;
        int wheel;
    };
    // Each pair holds the first wheel entry of a mode and the entry one column, row, ring or snake
    // place further on, so their difference is the spacing: for mode 12, 26 - 2 = 24.
    const Case cases[] = {
        {1, 120, 2}, {1, 21, 9},     // column wave: column + 7
        {2, 120, 1}, {2, 21, 3},     // column rainbow: column + 2
        {3, 15, 1},  {3, 14, 6},     // ordered rainbow: along the snake, + 5
        {12, 0, 2},  {12, 21, 26},   // row rainbow: row + 24
        {18, 51, 8}, {18, 30, 15},   // concentric rainbow: ring + 7
    };
    page.SetColour(0, 0, 0, true);
    for (const Case& c : cases) {
        // The modes share the page's phase and each step moves it on, so without this reset the
        // expected entries would depend on the order of the cases.
        page.m_effectPhase = 0;
        engine.RunEffect(c.mode);
        EXPECT_EQ(Led(Wheel(c.wheel), 255), At(c.key)) << "mode " << c.mode << " key " << c.key;
    }
}

// In one colour the columns lie seven curve positions apart (1 and 8), whereas the same effect on
// the colour wheel spaces them two entries apart (1 and 3).
TEST_F(KeyboardEffectTest, ColumnRainbowSingleColourFollowsTheLongCurve)
{
    engine.EffectColumnRainbow();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 3), At(120));   // long curve 1: 4
    EXPECT_EQ(MakeLedValue(255, 0, 0, 76), At(21));   // long curve 8: 77
}

TEST_F(KeyboardEffectTest, StaticPaintsRingsFromTheCentreOrEveryLedInOneColour)
{
    page.SetColour(0, 0, 0, true);
    engine.EffectStatic();
    // The wheel entry falls by 12 from the centre to the next ring, 138 to 126. The outer key 118
    // at entry 6 fits eleven such steps, 138 - 11 * 12.
    EXPECT_EQ(Led(Wheel(138), 255), At(51));
    EXPECT_EQ(Led(Wheel(126), 255), At(30));
    EXPECT_EQ(Led(Wheel(6), 255), At(118));
    EXPECT_EQ(kUntouched, At(100));  // on no ring

    // One colour does not go through the ring table, so LED 100, left alone above, and LED 169
    // past the keys are both painted here.
    page.SetColour(1, 2, 3, false, 2);
    engine.EffectStatic();
    EXPECT_EQ(MakeLedValue(1, 2, 3, 135), At(100));
    EXPECT_EQ(MakeLedValue(1, 2, 3, 135), At(169));
}

TEST_F(KeyboardEffectTest, PresetHueFollowsTheKwpbMode)
{
    // Pairs of mode and expected wheel entry. Mode 7 has no hue of its own and shows the same
    // entry as mode 0.
    const int hues[][2] = {{0, 174}, {1, 25}, {2, 70}, {3, 95}, {7, 174}};
    for (const auto& hue : hues) {
        page.m_lightInfo.kwpbMode = static_cast<uint8_t>(hue[0]);
        engine.EffectPresetHue();
        EXPECT_EQ(Led(Wheel(hue[1]), 255), At(169)) << "KWPB mode " << hue[0];
    }
}

TEST_F(KeyboardEffectTest, BreathingColoursColumnsAlongTheWheel)
{
    page.SetColour(0, 0, 0, true);
    // Phase 62 steps to the bright end of the breath and 127 wraps to 0, its dark end. The hue
    // does not move with the phase: key 51 in column 10 keeps entry 10 * 7 = 70 at both.
    page.m_effectPhase = 62;
    engine.EffectBreathing();
    EXPECT_EQ(Led(Wheel(0), 254), At(120));
    EXPECT_EQ(Led(Wheel(70), 254), At(51));
    page.m_effectPhase = 127;
    engine.EffectBreathing();
    EXPECT_EQ(0, page.m_effectPhase);
    EXPECT_EQ(Led(Wheel(70), 0), At(51));
}

TEST_F(KeyboardEffectTest, PerKeyRainbowTurnsEveryHueAndPaintsTheKeys)
{
    // The offset 191 wraps to 0 on the next step, so hues run from 0 to 191. Key 130 is past the
    // painted keys: its offset still advances from 7 to 8, but its LED is not written.
    page.m_hueOffsets[5] = 191;
    page.m_hueOffsets[6] = 5;
    page.m_hueOffsets[130] = 7;
    engine.EffectPerKeyRainbow();
    EXPECT_EQ(Led(Wheel(0), 255), At(5));
    EXPECT_EQ(Led(Wheel(6), 255), At(6));
    EXPECT_EQ(8, page.m_hueOffsets[130]);
    EXPECT_EQ(kUntouched, At(130));
}

TEST_F(KeyboardEffectTest, UniformColourShowsTheAudioColour)
{
    const int colour[6] = {10, 20, 30, 0, 0, 0};
    engine.OnAudioData(colour, 6);
    engine.EffectUniformColour();
    EXPECT_EQ(MakeLedValue(10, 20, 30, 255), At(0));
    EXPECT_EQ(MakeLedValue(10, 20, 30, 255), At(169));
}

TEST_F(KeyboardEffectTest, CustomColoursKeepTheColoursAndSetTheBrightness)
{
    // The stored brightness 11 must give way to 80, the value for brightness setting 1, while red,
    // green and blue survive. LED 126 is the first past the keys and stays as it was.
    page.SetLedValue(3, MakeLedValue(9, 8, 7, 11));
    page.m_lightInfo.brightness = 1;
    engine.EffectCustomColours();
    EXPECT_EQ(MakeLedValue(9, 8, 7, 80), At(3));
    EXPECT_EQ(kUntouched, At(126));
}

TEST_F(KeyboardEffectTest, RippleSpreadsFourFrontsDiagonallyFromThePressedKey)
{
    // The mode is set before the press because key events start waves only in reactive modes. The
    // pressed key ends the first step at 255 - 40 = 215 and the second at 175, by when the front
    // has reached the keys to the left, right, above and below. Key 29 at the corner (9,1) is
    // still dark.
    page.SetMode(8);
    Key(51, 1);
    engine.EffectKeyRipple();
    EXPECT_EQ(215, Level(51));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 214), At(51));
    engine.EffectKeyRipple();
    EXPECT_EQ(175, Level(51));
    for (int key : {50, 52, 30, 72}) EXPECT_EQ(215, Level(key)) << key;  // (9,2) (11,2) (10,1) (10,3)
    EXPECT_EQ(0, Level(29));
}

// The first step lights the pressed key, and each later step moves the two dots one column
// outwards: 50 and 52, then 49 and 53. Keys 30 and 72, above and below, stay dark, unlike in the
// ripple.
TEST_F(KeyboardEffectTest, FlashSendsOneDotEachWayAlongTheRow)
{
    page.SetMode(9);
    Key(51, 1);
    engine.EffectKeyFlash();
    engine.EffectKeyFlash();
    EXPECT_EQ(215, Level(50));
    EXPECT_EQ(215, Level(52));
    EXPECT_EQ(0, Level(30));
    EXPECT_EQ(0, Level(72));
    engine.EffectKeyFlash();
    EXPECT_EQ(215, Level(49));
    EXPECT_EQ(215, Level(53));
}

TEST_F(KeyboardEffectTest, KeyEventsReachOnlyTheReactiveModes)
{
    page.SetMode(6);
    Key(51, 1);
    EXPECT_EQ(0, engine.waves.Fronts(10));
    page.SetMode(8);
    // A slot is stored in a byte, so 500 can match no key. The next event does use the slot of key
    // 51, which leaves its action 3 as the only reason to ignore it.
    engine.OnKeyEvent(500, 1);  // no key has this slot
    engine.OnKeyEvent(kKeySlotCode + 51, 3);  // neither press nor release
    EXPECT_EQ(0, engine.waves.Fronts(10));
    Key(51, 2);  // a release starts no wave
    EXPECT_EQ(0, engine.waves.Fronts(10));
    Key(51, 1);
    // Fronts gives one bit per row of a column; key 51 sits at column 10, row 2, hence bit 2.
    EXPECT_EQ(1 << 2, engine.waves.Fronts(10));
}

// A press adds 150 to the four nearest keys, 90 to the next six and 60 to the two keys two columns
// away. On release the nearest drop to 135 and the others go straight to 0, while the key itself
// moves to state 2.
TEST_F(KeyboardEffectTest, HoldAndSpreadRaisesTheNeighbourhoodAndReleasesOnlyUnheldNeighbours)
{
    page.SetMode(25);
    Key(51, 1);
    EXPECT_EQ(255, Level(51));
    for (int key : {30, 72, 50, 52}) EXPECT_EQ(150, Level(key)) << key;
    for (int key : {7, 92, 29, 71, 31, 73}) EXPECT_EQ(90, Level(key)) << key;
    for (int key : {49, 53}) EXPECT_EQ(60, Level(key)) << key;

    Key(51, 2);
    for (int key : {30, 72, 50, 52}) EXPECT_EQ(135, Level(key)) << key;
    for (int key : {7, 92, 29, 71, 31, 73, 49, 53}) EXPECT_EQ(0, Level(key)) << key;
    EXPECT_EQ(2, engine.keyStates[51]);
    EXPECT_EQ(0, engine.pressedFlags[51]);
}

TEST_F(KeyboardEffectTest, ReleaseNextToAHeldKeyKeepsTheSharedNeighbours)
{
    page.SetMode(25);
    Key(51, 1);
    Key(52, 1);
    Key(51, 2);
    EXPECT_EQ(255, Level(52));  // held itself
    // Key 30 is directly above 51 but diagonal to 52, so the two presses add 150 + 90 = 240. Key
    // 52 had 150 from the first press and its own press leaves it at the limit of 255.
    EXPECT_EQ(240, Level(30));  // next to the held key 52: raised by both presses, not lowered
    EXPECT_EQ(0, Level(49));    // three columns from key 52
    EXPECT_EQ(1, engine.keyStates[51]);  // its held neighbour keeps it lit
    EXPECT_EQ(0, engine.pressedFlags[51]);
}

TEST_F(KeyboardEffectTest, HoldFadeRisesWhileHeldAndFadesAfterRelease)
{
    page.SetMode(7);
    Key(40, 1);
    EXPECT_EQ(1, engine.keyStates[40]);
    // This is the fixture's fixed random number, taken as the hue when the key goes down.
    EXPECT_EQ(5, page.m_hueOffsets[40]);
    engine.EffectKeyHoldFade();
    EXPECT_EQ(255, Level(40));
    Key(40, 2);
    engine.EffectKeyHoldFade();
    EXPECT_EQ(250, Level(40));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 249), At(40));
    // At 5 per step, 250 needs 50 steps to reach 0. The ten extra steps prove that the level stays
    // there and does not wrap round to a bright value.
    Steps(7, 60);
    EXPECT_EQ(0, Level(40));
}

TEST_F(KeyboardEffectTest, RunningLightRunsTheOrderThenRestsOneStep)
{
    engine.EffectRunningLight();
    EXPECT_EQ(214, Level(0));  // 254, then one fade step
    EXPECT_EQ(1, page.m_effectPhase);
    // Together with the first step this makes 170, one for each place in the order. The phase then
    // rests at 170 for a step before returning to 0, so a forward round takes 171 steps.
    Steps(21, 169);
    EXPECT_EQ(170, page.m_effectPhase);
    Steps(21, 1);
    EXPECT_EQ(0, page.m_effectPhase);

    // Backwards there is no rest: the phase goes from 0 directly to 169.
    page.m_lightInfo.direction = 0;
    engine.EffectRunningLight();
    EXPECT_EQ(169, page.m_effectPhase);
    engine.EffectRunningLight();
    EXPECT_EQ(168, page.m_effectPhase);
}

TEST_F(KeyboardEffectTest, SweepLineLeavesUnpassedKeysAtTheLastWheelEntry)
{
    page.SetColour(0, 0, 0, true);
    Steps(24, 86);
    EXPECT_EQ(255, page.m_hueOffsets[100]);
    // The stored offset 255 lies past the 192 hues and appears as entry 255 - 192 = 63.
    EXPECT_EQ(Led(Wheel(63), 255), At(100));
    EXPECT_EQ(0, Level(100));
}

TEST_F(KeyboardEffectTest, RandomSparkleLightsTheKeysItPicks)
{
    engine.Random().SetSource([](int) { return 0; });  // sparkle position 0: key 15
    engine.EffectRandomSparkle();
    EXPECT_EQ(215, Level(15));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 214), At(15));
    EXPECT_EQ(MakeLedValue(255, 0, 0, 0), At(14));
}

// The initialisers run one after another on the same engine, which also shows that each replaces
// what the previous mode left: mode 4 clears the level 185 of key 51, and mode 16 removes the
// front that mode 13 put in column 9.
TEST_F(KeyboardEffectTest, ModeInitialisersPlaceTheirStartPositions)
{
    engine.InitialiseMode(22);
    EXPECT_EQ(140, engine.diagonalPhases[105]);
    EXPECT_EQ(79, engine.diagonalPhases[21]);
    EXPECT_EQ(132, engine.diagonalPhases[106]);
    EXPECT_EQ(7, page.m_hueOffsets[106]);
    page.SetColour(0, 0, 0, true);
    engine.EffectDiagonalBreathing();
    EXPECT_EQ(Led(Wheel(7), 6), At(21));  // long curve 80: 7

    engine.InitialiseMode(15);
    EXPECT_EQ(185, Level(51));
    EXPECT_EQ(60, page.m_hueOffsets[51]);
    page.SetColour(255, 0, 0);
    engine.EffectColumnBreathing();
    // In this mode the level is a position on the long curve and not a brightness. One step moves
    // it from 52 to 54, where the curve gives 81 and the LED therefore 80.
    EXPECT_EQ(54, Level(21));  // column 1, row 1 starts at 52
    EXPECT_EQ(MakeLedValue(255, 0, 0, 80), At(21));  // long curve 54: 81
    EXPECT_EQ(52, Level(120));  // not on the snake: the effect leaves it

    engine.InitialiseMode(4);
    EXPECT_EQ(33, page.m_hueOffsets[0]);
    EXPECT_EQ(6, page.m_hueOffsets[5]);
    EXPECT_EQ(42, page.m_hueOffsets[169]);
    EXPECT_EQ(0, Level(51));

    engine.InitialiseMode(13);
    EXPECT_EQ(1 << 6, engine.waves.Fronts(9));
    engine.InitialiseMode(16);
    EXPECT_EQ(1, engine.waves.Fronts(1));
    EXPECT_EQ(0, engine.waves.Fronts(9));
}

TEST_F(KeyboardEffectTest, CentreWaveMovesOnEverySecondStep)
{
    page.SetMode(13);
    engine.InitialiseMode(13);
    Steps(13, 4);
    EXPECT_EQ(0, Level(129));  // (9,5), under the seed
    Steps(13, 1);
    EXPECT_EQ(255, Level(129));
}

TEST_F(KeyboardEffectTest, PathAnimationWalksItsStepsThenItsPairs)
{
    page.SetMode(14);
    engine.EffectPathAnimation();
    EXPECT_EQ(215, Level(0));
    EXPECT_EQ(215, Level(118));
    EXPECT_EQ(1, page.m_effectPhase);
    // With the first step these make the 20 steps of the opening stage; the phase then restarts at
    // 0 and the stage counter moves on.
    Steps(14, 19);
    EXPECT_EQ(1, engine.stageCounter);
    EXPECT_EQ(0, page.m_effectPhase);
}

// RunPass takes the ticks by reference and sets them to 0 when the effect has run. Every case
// starts above 0, so a zero afterwards can only mean a run. Mode 1 at speed 0, for example, skips
// at 9 ticks and runs at 10.
TEST_F(KeyboardEffectTest, DispatchRunsAnEffectOnceTheTicksReachItsThreshold)
{
    struct Case {
        uint8_t mode;
        uint8_t speed;
        uint32_t ticks;
        bool runs;
    };
    const Case cases[] = {
        {30, 0, 1, true},  {30, 4, 1, true},  {16, 4, 2, false}, {16, 4, 3, true}, {18, 0, 3, true},
        {1, 0, 9, false},  {1, 0, 10, true},  {1, 3, 3, true},   {1, 3, 2, false}, {26, 0, 10, true},
        {27, 2, 4, false}, {27, 2, 5, true},  {29, 0, 1, false}, {29, 4, 2, true}, {5, 9, 1, true},
    };
    for (const Case& c : cases) {
        page.SetMode(c.mode, c.speed);
        page.lightState.bytes[DeviceLightState::kSpeed] = c.speed;  // the thread's speed, unclamped
        uint32_t ticks = c.ticks;
        engine.RunPass(ticks);
        EXPECT_EQ(c.runs, ticks == 0) << "mode " << int{c.mode} << " speed " << int{c.speed} << " ticks " << c.ticks;
    }
}

TEST_F(KeyboardEffectTest, ModesWithoutAnEffectPlayTheSequenceAndThePerKeyLayerPaintsLast)
{
    KeyLightState state{};
    state.type = 1;  // static
    state.brightness = 4;
    state.green = 200;
    page.m_keyLightStates[3] = state;
    for (uint8_t mode : {uint8_t{0}, uint8_t{28}, uint8_t{31}}) {
        page.SetMode(mode);
        // Refilled for each mode, so that the dark LEDs checked below come from this pass and not
        // from the previous mode.
        page.FillAll(kUntouched);
        uint32_t ticks = 7;
        engine.RunPass(ticks);
        EXPECT_EQ(7u, ticks);
        EXPECT_EQ(0u, At(2)) << int{mode};  // no custom sequence: every LED off
        EXPECT_EQ(MakeLedValue(0, 200, 0, 255), At(3));
    }
    page.SetMode(30, 1);
    uint32_t ticks = 0;  // threshold 0: the effect runs on every pass
    engine.RunPass(ticks);
    // No audio colour has arrived, so the effect paints black at full brightness, which differs
    // from the 0 of the sequence above. Key 3 stays green because its own state is painted after
    // the effect.
    EXPECT_EQ(MakeLedValue(0, 0, 0, 255), At(2));
    EXPECT_EQ(MakeLedValue(0, 200, 0, 255), At(3));
}

// ---- music ----

class KeyboardMusicTest : public KeyboardEffectTest {
protected:
    KeyboardMusicTest()
    {
        page.SetMode(29);
        AudioLightInfo& audio = page.m_audioLightInfo;
        audio.bkRed = 1;
        audio.bkGreen = 2;
        audio.bkBlue = 3;
        audio.fgRed = 200;
        // The counter is static and shared by all engines, so a value left by an earlier test
        // would shift the call on which a wave starts.
        KeyboardLightEngine::musicTriggerCounter = 0;
    }

    void Feed(int level)
    {
        const std::vector<int> bands(25, level);
        engine.OnAudioSpectrum(bands.data(), static_cast<int>(bands.size()));
    }

    void Music(int audioMode)
    {
        page.m_audioLightInfo.audioMode = static_cast<uint8_t>(audioMode);
        engine.RenderMusicEffect();
    }

    const uint32_t background = MakeLedValue(1, 2, 3, 255);
    const uint32_t foreground = MakeLedValue(200, 0, 0, 254);
};

TEST_F(KeyboardMusicTest, LoudSpectrumStartsAWaveAtTheCentreOnEveryThirdCall)
{
    page.m_audioLightInfo.audioMode = 2;
    Feed(2000);
    Feed(2000);
    // Each loud call adds 25, so two make 50. The third starts a wave at key 51 and sets both the
    // counter and the bands back to 0.
    EXPECT_EQ(50, KeyboardLightEngine::musicTriggerCounter.load());
    EXPECT_EQ(0, engine.waves.Fronts(10));
    Feed(2000);
    EXPECT_EQ(0, KeyboardLightEngine::musicTriggerCounter.load());
    EXPECT_EQ(1 << 2, engine.waves.Fronts(10));
    EXPECT_EQ(0, engine.bandInput[0]);

    page.SetMode(6);  // outside the music mode the bands are only kept
    Feed(2000);
    EXPECT_EQ(2000, engine.bandInput[24]);
    EXPECT_EQ(0, KeyboardLightEngine::musicTriggerCounter.load());
}

TEST_F(KeyboardMusicTest, ColumnBarsRiseWithTheBands)
{
    Music(0);  // no data: silence, every key shows the background
    EXPECT_EQ(background, At(120));
    EXPECT_EQ(background, At(0));

    // Key 0 and key 22 are rows 0 and 1 of column 2: the peak shows the background, the bar below
    // it the foreground.
    Feed(2000);  // height 1: the top row is the peak, the rest bars
    Music(0);
    EXPECT_EQ(background, At(0));
    EXPECT_EQ(foreground, At(22));
    EXPECT_EQ(255, Level(22));
    EXPECT_EQ(0, engine.bandInput[0]);  // the step took the bands

    Feed(2400);  // louder than 2000: no peak at all
    Music(0);
    EXPECT_EQ(foreground, At(0));
}

TEST_F(KeyboardMusicTest, TooLoudCountsAsNearlySilentInTheMiddleBars)
{
    Feed(2400);
    Music(1);
    EXPECT_EQ(255, Level(29));  // column 9 is the only bar left
    EXPECT_EQ(background, At(30));
    EXPECT_EQ(background, At(21));
}

TEST_F(KeyboardMusicTest, RingsLightFromTheCentreWithTheVolume)
{
    Music(3);  // silence: no ring is lit
    EXPECT_EQ(0, Level(51));
    // The silent step has moved the phase, so it is set back. With the phase held at 0,
    // neighbouring rings show entries 9 and 18, nine apart.
    page.m_effectPhase = 0;
    Feed(2000);  // loud: the phase stands still and every ring is lit
    Music(3);
    EXPECT_EQ(Led(Wheel(9), 254), At(51));
    EXPECT_EQ(Led(Wheel(18), 254), At(30));
    EXPECT_EQ(255, Level(118));
}

TEST_F(KeyboardMusicTest, BandsFromAnySourceAreBoundedOnEntry)
{
    // Levels past these would overflow the effects' sums and products; a negative one would count as
    // quieter than silence and run the beat counter backwards.
    const struct {
        int level;
        int32_t kept;
    } cases[] = {{INT_MIN, 0}, {-716000, 0}, {-1, 0}, {2400, 2400}, {INT_MAX, MusicLevels::kMaxLevel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Outside the music mode the bands are not consumed, so the bounded values can be read
        // back from bandInput.
        page.SetMode(6);  // kept, not used
        Feed(c.level);
        EXPECT_EQ(c.kept, engine.bandInput[0]);
        EXPECT_EQ(c.kept, engine.bandInput[24]);
        page.SetMode(29);
        for (int audioMode = 0; audioMode <= 6; ++audioMode) {
            // Fed again for each audio mode, because a music step takes the bands and the next one
            // would see silence.
            Feed(c.level);
            Music(audioMode);
        }
        EXPECT_GE(KeyboardLightEngine::musicTriggerCounter.load(), 0);
    }
}

TEST_F(KeyboardMusicTest, UnknownAudioModeChangesNothing)
{
    // Not even the background is painted for a mode outside the known ones.
    Music(9);
    EXPECT_EQ(kUntouched, At(0));
}

}  // namespace
