// The custom light-sequence player, its step generators and the per-key effect layer.
#include "LightTestPage.h"

#include "link/device/LedValue.h"
#include "link/device/LightTables.h"

#include <gtest/gtest.h>

namespace {

using LightTables::WheelColor;

// Builds a step at full brightness, as brightness step 4 means 255. Fields not set here, such as
// direction and multiColor, start at zero, and a test changes them afterwards.
LightEffectStep Step(uint8_t mode, uint8_t speed, uint8_t red, uint8_t green, uint8_t blue, int32_t timeMs)
{
    LightEffectStep step{};
    step.mode = mode;
    step.brightness = 4;
    step.speed = speed;
    step.red = red;
    step.green = green;
    step.blue = blue;
    step.time = timeMs;
    return step;
}

// Builds an enabled state at the highest brightness and speed steps. The type numbers differ from
// the step modes above: the moving colour wheel is type 3 in a key state but mode 5 in a sequence
// step.
KeyLightState KeyState(uint8_t type, uint8_t red, uint8_t green, uint8_t blue)
{
    KeyLightState state{};
    state.type = type;
    state.brightness = 4;
    state.speed = 4;
    state.red = red;
    state.green = green;
    state.blue = blue;
    state.enabled = 1;
    return state;
}

TEST(SequencePlayerTest, EmptySequenceTurnsEveryLedOff)
{
    LightTestPage page;
    // Start from lit LEDs, so a player that returned early on an empty list would be caught.
    for (int i = 0; i < 4; ++i) page.SetLedValue(i, 0xFFFFFFFF);
    page.PlayLightSequence();
    page.PlayLightSequence();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0u, page.GetLedValue(i));
}

TEST(SequencePlayerTest, StepsAlternateWhenTheirTimeIsUp)
{
    LightTestPage page;
    page.SetSequence({Step(1, 4, 255, 0, 0, 1000), Step(1, 4, 0, 0, 255, 1000)});
    const uint32_t red = MakeLedValue(255, 0, 0, 255);
    const uint32_t blue = MakeLedValue(0, 0, 255, 255);

    page.PlayLightSequence();  // the first call starts the clock of the step
    EXPECT_EQ(red, page.GetLedValue(0));
    // Exactly 1000 ms is not enough: a step ends when more than its time has passed. The blink
    // effects differ here, since they toggle at exactly their half period.
    page.now += 1000;
    page.PlayLightSequence();
    EXPECT_EQ(0, page.m_sequenceStep);
    page.now += 1;
    page.PlayLightSequence();  // time is up: this call still shows the first step
    EXPECT_EQ(red, page.GetLedValue(0));
    EXPECT_EQ(1, page.m_sequenceStep);
    page.PlayLightSequence();
    EXPECT_EQ(blue, page.GetLedValue(0));
    // The second step's clock started with the call that showed it. The next call finds the time
    // up and returns the index to 0 while still painting blue, so a further call is needed to see
    // red.
    page.now += 1001;
    page.PlayLightSequence();
    page.PlayLightSequence();
    EXPECT_EQ(0, page.m_sequenceStep);
    EXPECT_EQ(red, page.GetLedValue(0));
}

TEST(SequencePlayerTest, StepCountIsBoundedByTheList)
{
    LightTestPage page;
    page.SetSequence({Step(1, 4, 1, 2, 3, 10)});
    // Neither the claimed count nor the current index may be used as it stands. The player has to
    // fall back to step 0 on the first call, and each later pass, 11 ms on, ends the 10 ms step
    // and wraps to 0 again.
    page.m_sequenceStepCount = 7;  // more steps claimed than the list holds
    page.m_sequenceStep = 5;
    for (int i = 0; i < 50; ++i) {
        page.PlayLightSequence();
        page.now += 11;
        ASSERT_EQ(0, page.m_sequenceStep);
    }
    EXPECT_EQ(MakeLedValue(1, 2, 3, 255), page.GetLedValue(0));
}

// The call counts are the wheel speed table: 10, 8, 5, 3 and 1, with speed 9 treated as step 4.
// Until the threshold is reached nothing is painted, and the call that reaches it moves the wheel
// from 0 to 1 before it paints.
TEST(SequencePlayerTest, ColourWheelStepWaitsForItsOwnThreshold)
{
    const struct {
        uint8_t speed;
        int calls;
    } cases[] = {{0, 10}, {1, 8}, {2, 5}, {3, 3}, {4, 1}, {9, 1}};
    for (const auto& c : cases) {
        LightTestPage page;
        page.SetSequence({Step(5, c.speed, 0, 0, 0, 100000)});
        for (int i = 1; i < c.calls; ++i) page.PlayLightSequence();
        EXPECT_EQ(0u, page.GetLedValue(0)) << int(c.speed);
        page.PlayLightSequence();
        EXPECT_EQ(MakeLedValue(WheelColor(1), 255), page.GetLedValue(0)) << int(c.speed);
    }
}

TEST(SequencePlayerTest, BreathingStepFollowsTheCurve)
{
    LightTestPage page;
    LightEffectStep step = Step(0, 4, 0, 255, 0, 100000);
    step.brightness = 2;
    page.SetSequence({step});
    // At speed 4 the phase moves by one per call. Brightness step 2 is 135, so the top of the
    // curve gives 135 * 255 / 256 = 134.
    for (int i = 0; i < 63; ++i) page.PlayLightSequence();  // phase 63: top of the curve
    EXPECT_EQ(MakeLedValue(0, 255, 0, 134), page.GetLedValue(0));
    // 63 + 65 = 128 calls complete the breath. The LED is dark by brightness 0, but its value
    // still carries the green, so it does not equal a plain 0.
    for (int i = 0; i < 65; ++i) page.PlayLightSequence();  // phase 0 again
    EXPECT_EQ(MakeLedValue(0, 255, 0, 0), page.GetLedValue(0));
}

// Neighbouring LEDs are 12 positions apart. On the wheel, phase 0 gives entries 1 and 13 in
// direction 0; in direction 1 the first LED has 191 and the second 191 + 12 = 203, which wraps to
// 11.
TEST(SequenceGeneratorTest, WaveStartsFromThePhaseInItsDirection)
{
    LightTestPage page(3);
    LightEffectStep step = Step(4, 4, 0, 0, 255, 0);
    step.multiColor = 1;
    page.SequenceWaveStep(step, 0);
    EXPECT_EQ(MakeLedValue(WheelColor(1), 255), page.GetLedValue(0));
    EXPECT_EQ(MakeLedValue(WheelColor(13), 255), page.GetLedValue(1));
    step.direction = 1;
    page.SequenceWaveStep(step, 0);
    EXPECT_EQ(MakeLedValue(WheelColor(191), 255), page.GetLedValue(0));
    EXPECT_EQ(MakeLedValue(WheelColor(11), 255), page.GetLedValue(1));
    page.SequenceWaveStep(step, 250);  // a phase past one turn from a device page stays on the wheel
    EXPECT_EQ(MakeLedValue(WheelColor(134), 255), page.GetLedValue(0));

    step.multiColor = 0;
    step.direction = 0;
    // Without multiColor the colour is the step's own and the curve shapes the brightness.
    // Position 13 has the factor 65, and 65 * 255 / 256 rounds down to 64.
    page.SequenceWaveStep(step, 0);  // positions 13, 25, 37 of the wave curve
    EXPECT_EQ(MakeLedValue(0, 0, 255, 64), page.GetLedValue(0));
    EXPECT_EQ(MakeLedValue(0, 0, 255, 118), page.GetLedValue(1));
    EXPECT_EQ(MakeLedValue(0, 0, 255, 187), page.GetLedValue(2));
}

TEST(SequenceGeneratorTest, BlinkStepTogglesOnThePagesSpeed)
{
    LightTestPage page;
    // The half period comes from the page's light info. The step's own speed 0 would mean 1600 ms
    // and the toggles below would not happen.
    page.m_lightInfo.speed = 3;  // 400 ms
    LightEffectStep step = Step(2, 0, 9, 8, 7, 0);
    step.multiColor = 1;
    page.SequenceBlinkStep(step, 180);
    EXPECT_EQ(MakeLedValue(WheelColor(0), 255), page.GetLedValue(0));  // 180 + 14 reaches 192
    page.now += 399;
    // No toggle is due, so the LED keeps the colour of the last one although the phase passed in
    // has changed.
    page.SequenceBlinkStep(step, 10);
    EXPECT_EQ(MakeLedValue(WheelColor(0), 255), page.GetLedValue(0));
    page.now += 1;
    page.SequenceBlinkStep(step, 10);
    EXPECT_EQ(0u, page.GetLedValue(0));
    page.now += 400;
    // The colour follows from the phase the caller passes in, 10 + 14 = 24, and not from the one
    // used for the flash before.
    page.SequenceBlinkStep(step, 10);
    EXPECT_EQ(MakeLedValue(WheelColor(24), 255), page.GetLedValue(0));
}

TEST(KeyEffectLayerTest, EachLedRunsItsOwnEffect)
{
    LightTestPage page(5);
    // A visible starting value separates an LED that is switched off from one that is left alone.
    for (int i = 0; i < 5; ++i) page.SetLedValue(i, 0x01010101);
    KeyLightState disabledBreath = KeyState(0, 1, 1, 1);
    disabledBreath.enabled = 0;
    // The index in this list is the LED index. Type 4 turns its LED off whatever colour the state
    // holds.
    page.m_keyLightStates = {KeyState(1, 255, 0, 0), KeyState(4, 9, 9, 9), disabledBreath, KeyState(3, 0, 0, 0),
                             KeyState(2, 0, 255, 0)};
    page.RenderKeyEffects();
    EXPECT_EQ(MakeLedValue(255, 0, 0, 255), page.GetLedValue(0));
    EXPECT_EQ(0u, page.GetLedValue(1));
    EXPECT_EQ(0x01010101u, page.GetLedValue(2));                       // disabled: untouched
    EXPECT_EQ(MakeLedValue(WheelColor(1), 255), page.GetLedValue(3));  // speed 4: one entry per call
    EXPECT_EQ(MakeLedValue(0, 255, 0, 255), page.GetLedValue(4));      // first blink: on
    // Speed 4 blinks with a half period of 200 ms, so 199 ms later the LED is still on and the
    // next millisecond turns it off.
    page.now += 199;
    page.RenderKeyEffects();
    EXPECT_EQ(MakeLedValue(0, 255, 0, 255), page.GetLedValue(4));
    page.now += 1;
    page.RenderKeyEffects();
    EXPECT_EQ(0u, page.GetLedValue(4));
}

TEST(KeyEffectLayerTest, BreathingAndCycleWheelsStayInOneTurn)
{
    LightTestPage page(2);
    KeyLightState breath = KeyState(0, 0, 0, 0);
    breath.multiColor = 1;
    breath.speed = 200;  // outside the steps: as fast as step 4
    std::vector<KeyLightState> states = {breath, KeyState(3, 0, 0, 0)};
    // The reset pass also does the first move: from 0 to phase 8, the stride of the fastest step.
    page.KeyEffectBreathing(states, true);
    EXPECT_EQ(8, page.m_keyEffects[0].breathPhase);
    // 120 + 8 = 128 ends the breath, and the wheel leaves its last entry 191 for 0 in the same
    // pass.
    page.m_keyEffects[0].breathPhase = 120;
    page.m_keyEffects[0].breathWheelIndex = 191;
    page.KeyEffectBreathing(states, false);
    EXPECT_EQ(0, page.m_keyEffects[0].breathPhase);
    EXPECT_EQ(0, page.m_keyEffects[0].breathWheelIndex);

    // The reset sets the threshold for speed 4, one pass per entry, so the single pass below is
    // enough to move 191 to 0.
    page.KeyEffectColorCycle(states, true);
    page.m_keyEffects[1].cycleWheelIndex = 191;
    page.KeyEffectColorCycle(states, false);
    EXPECT_EQ(0, page.m_keyEffects[1].cycleWheelIndex);
    EXPECT_EQ(MakeLedValue(WheelColor(0), 255), page.GetLedValue(1));
}

TEST(KeyEffectLayerTest, BreathAtSpeedZeroTakesThirtyTwoPassesAndShowsItsColourToTheEnd)
{
    LightTestPage page(1);
    KeyLightState breath = KeyState(0, 0, 0, 0);
    breath.multiColor = 1;
    breath.speed = 0;
    const std::vector<KeyLightState> states = {breath};
    page.KeyEffectBreathing(states, true);  // phase 4
    // At speed 0 the phase moves by 4 per pass: 31 passes reach 124, and the 32nd reaches 128 and
    // wraps. Here the wheel turns by one entry per breath, not by 16 as in the page's own
    // breathing.
    for (int pass = 2; pass <= 31; ++pass) page.KeyEffectBreathing(states, false);
    EXPECT_EQ(124, page.m_keyEffects[0].breathPhase);
    EXPECT_EQ(0, page.m_keyEffects[0].breathWheelIndex);
    page.KeyEffectBreathing(states, false);  // the breath ends: the wheel turns after the paint
    EXPECT_EQ(0, page.m_keyEffects[0].breathPhase);
    EXPECT_EQ(1, page.m_keyEffects[0].breathWheelIndex);
    EXPECT_EQ(MakeLedValue(WheelColor(0), 0), page.GetLedValue(0));
    page.KeyEffectBreathing(states, false);
    EXPECT_EQ(MakeLedValue(WheelColor(1), 3), page.GetLedValue(0));  // curve 4 at full brightness
}

TEST(KeyEffectLayerTest, ColourCycleResetPreparesEveryEnabledEntry)
{
    LightTestPage page(1);
    KeyLightState state = KeyState(1, 0, 0, 0);  // static now, colour cycle later
    state.speed = 0;
    page.m_keyEffects[0].cycleWheelIndex = 90;
    // The reset covers an enabled entry of another type too. Without that, an entry that becomes a
    // colour cycle later, with no new reset, would start with the old index 90 and a threshold
    // that does not match its speed.
    page.KeyEffectColorCycle({state}, true);
    EXPECT_EQ(0, page.m_keyEffects[0].cycleWheelIndex);
    EXPECT_EQ(8, page.m_keyEffects[0].cycleThreshold);
    state.type = 3;
    for (int pass = 0; pass < 8; ++pass) page.KeyEffectColorCycle({state}, false);
    EXPECT_EQ(MakeLedValue(WheelColor(1), 255), page.GetLedValue(0));  // one entry every eight passes
}

TEST(SequencePlayerTest, MulticolourBreathingStepBreathesInTheFirstWheelColour)
{
    LightTestPage page(1);
    LightEffectStep step = Step(0, 4, 1, 2, 3, 100000);
    step.multiColor = 1;
    page.SetSequence({step});
    // 300 passes cover more than two breaths of 128 calls, so a wheel that turned at the end of a
    // breath would fail the test.
    for (int pass = 0; pass < 300; ++pass) {
        page.PlayLightSequence();
        const uint32_t value = page.GetLedValue(0);
        // The brightness is taken from the value itself, which leaves the colour as the part under
        // test. It must be wheel entry 0 and not the step's own 1, 2, 3.
        ASSERT_EQ(MakeLedValue(WheelColor(0), LedBrightness(value)), value) << pass;
    }
}

TEST(KeyEffectLayerTest, StatesPastTheLedsAreIgnored)
{
    LightTestPage page(10);
    // More states than LEDs: painting has to stop at the tenth LED.
    page.m_keyLightStates.assign(200, KeyState(1, 7, 7, 7));
    page.RenderKeyEffects();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(MakeLedValue(7, 7, 7, 255), page.GetLedValue(i));

    // With LEDs enough for every state, the layer's own limit of 170 applies: LED 169 is painted
    // and LED 170 keeps its 0.
    LightTestPage wide(180);
    wide.m_keyLightStates.assign(180, KeyState(1, 7, 7, 7));
    wide.RenderKeyEffects();
    EXPECT_EQ(MakeLedValue(7, 7, 7, 255), wide.GetLedValue(169));
    EXPECT_EQ(0u, wide.GetLedValue(170));
}

}  // namespace
