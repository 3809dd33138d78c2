// The synchronised lighting's mode table and its five effect steps.
#include "app/lighting/SyncEffects.h"

#include "link/device/LightTables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace LightTables;

// One translation to check, read in both directions unless syncMode is -1.
struct ModeRow {
    SyncFamily family;
    int lightMode;
    int syncMode;  // -1: cannot be synchronised
};

// The same light mode number stands for different effects by family: 4 is the colour cycle on a
// keyboard but blinking on a mouse, and 10 is off on a mouse but has no counterpart on a mouse
// pad. A lookup in the wrong column therefore fails on these rows.
const ModeRow kModeRows[] = {
    {SyncFamily::Keyboard, 5, kSyncBreathing}, {SyncFamily::Keyboard, 6, kSyncStatic},
    {SyncFamily::Keyboard, 23, kSyncBlink},    {SyncFamily::Keyboard, 4, kSyncColourCycle},
    {SyncFamily::Keyboard, 20, kSyncOff},      {SyncFamily::Keyboard, 2, -1},
    {SyncFamily::Keyboard, 29, -1},            {SyncFamily::Mouse, 2, kSyncBreathing},
    {SyncFamily::Mouse, 4, kSyncBlink},        {SyncFamily::Mouse, 1, kSyncColourCycle},
    {SyncFamily::Mouse, 10, kSyncOff},         {SyncFamily::Mouse, 6, -1},
    {SyncFamily::MousePad, 8, kSyncOff},       {SyncFamily::MousePad, 10, -1},
    {SyncFamily::Headset, 3, kSyncStatic},     {SyncFamily::Headset, 255, -1},
};

TEST(SyncModes, EachFamilyTranslatesOnlyItsOwnColumn)
{
    for (const ModeRow& row : kModeRows) {
        SCOPED_TRACE(row.lightMode);
        EXPECT_EQ(row.syncMode, SyncModeOf(row.family, row.lightMode));
        // The way back is checked just for rows with a counterpart, as -1 is no mode to look up.
        if (row.syncMode >= 0) {
            EXPECT_EQ(row.lightMode, LightModeOf(row.family, row.syncMode));
        }
    }
}

TEST(SyncModes, KindsWithoutAColumnAreNotTranslated)
{
    // Left unset: SyncFamilyOfKind fills it when it returns true, and the comparisons below follow
    // such calls.
    SyncFamily family;
    EXPECT_TRUE(SyncFamilyOfKind(1, family));
    EXPECT_EQ(SyncFamily::Keyboard, family);
    EXPECT_TRUE(SyncFamilyOfKind(7, family));
    EXPECT_EQ(SyncFamily::Headset, family);
    for (int kind : {0, 4, 6, 9, 99}) EXPECT_FALSE(SyncFamilyOfKind(kind, family)) << kind;
}

// The defaults are the brightest index (4, shown as 255) and the slowest speed (0, eight counted
// ticks per step). The three channels differ so that swapped ones show. Direction is not set here,
// so the breathing tests set it themselves.
SyncSetting Setting(uint8_t mode, uint8_t brightness = 4, uint8_t speed = 0)
{
    SyncSetting setting;
    setting.mode = mode;
    setting.brightness = brightness;
    setting.speed = speed;
    setting.red = 10;
    setting.green = 20;
    setting.blue = 30;
    return setting;
}

TEST(SyncEffects, ColourCycleWalksTheWheelAndWrapsAfter191)
{
    SyncEffects effects;
    const SyncSetting setting = Setting(kSyncColourCycle, 2);
    std::vector<int> positions;
    std::vector<SyncColour> colours;
    // One full turn of 192 positions and one step more, so that both the wrap to 0 and the restart
    // at 1 are seen. Entry i of both vectors belongs to position (i + 1) % 192.
    for (int step = 0; step < 193; ++step) {
        // The call moves the position first and then returns the colour found there, so the
        // position has to be read after it.
        colours.push_back(effects.ColourCycle(setting));
        positions.push_back(effects.CyclePosition());
    }
    EXPECT_EQ(1, positions[0]);
    EXPECT_EQ(191, positions[190]);
    EXPECT_EQ(0, positions[191]);
    EXPECT_EQ(1, positions[192]);
    // The wheel's six segments of 32 (red to yellow, to green, ...), at brightness index 2 (135).
    EXPECT_EQ((SyncColour{255, 3, 0, 135}), colours[0]);     // position 1: up[1]
    EXPECT_EQ((SyncColour{255, 81, 0, 135}), colours[15]);   // 16: up[16]
    EXPECT_EQ((SyncColour{146, 255, 0, 135}), colours[39]);  // 40: second segment, down[8]
    EXPECT_EQ((SyncColour{0, 61, 255, 135}), colours[112]);  // 113: fourth segment, down[17]
    EXPECT_EQ((SyncColour{255, 0, 0, 135}), colours[190]);   // 191: down[31]
    EXPECT_EQ((SyncColour{255, 1, 0, 135}), colours[191]);   // 0: up[0]
}

TEST(SyncEffects, ColourCycleShowsEveryEntryOfTheWheel)
{
    // Each segment of 32 holds one channel at 255 while another rises along up[] or falls along down[].
    const uint8_t up[32] = {1,  3,  5,  7,  10, 14, 18, 22,  26,  32,  38,  44,  50,  57,  65,  73,
                            81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255};
    const uint8_t down[32] = {248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
                              69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0};
    SyncEffects effects;
    const SyncSetting setting = Setting(kSyncColourCycle, 4);
    // The first call already shows position 1, so position 0 comes last, at step 192, and each of
    // the 192 entries is met once.
    for (int step = 1; step <= 192; ++step) {
        const int position = step % 192;
        const int k = position % 32;
        // Position 113, for example, is segment 3 with k = 17, giving (0, down[17], 255) = (0, 61,
        // 255). Since up[] ends at 255 and down[] at 0, each segment finishes on a pure colour:
        // position 31 is (255, 255, 0), and position 32 begins to lower red.
        const SyncColour segments[6] = {{255, up[k], 0, 255},   {down[k], 255, 0, 255}, {0, 255, up[k], 255},
                                        {0, down[k], 255, 255}, {up[k], 0, 255, 255},   {255, 0, down[k], 255}};
        EXPECT_EQ(segments[position / 32], effects.ColourCycle(setting)) << "position " << position;
    }
}

TEST(SyncEffects, StaticShowsTheColourAtEachBrightnessStep)
{
    const uint8_t brightness[5] = {0, 80, 135, 195, 255};
    SyncEffects effects;
    for (uint8_t step = 0; step < 5; ++step) {
        // Starts as all zeros, so an untouched output fails even at step 0, where brightness is 0
        // but the colour channels must still be 10, 20, 30.
        SyncColour colour{};
        EXPECT_TRUE(effects.Step(Setting(kSyncStatic, step), 0, colour));
        EXPECT_EQ((SyncColour{10, 20, 30, brightness[step]}), colour) << "step " << int(step);
    }
}

// The phase runs from 0 to 127 and wraps at both ends; it is kept in the SyncEffects object, while
// the direction is taken from the setting at each call. Turning the direction round at phase 127
// therefore leads straight back to 0.
TEST(SyncEffects, BreathingDownwardsFromPhaseZeroGoesOnAt127)
{
    SyncEffects effects;
    SyncSetting setting = Setting(kSyncBreathing, 3);
    setting.direction = 0;
    const SyncColour colour = effects.Breath(setting);
    EXPECT_EQ(127, effects.BreathPhase());
    EXPECT_EQ((SyncColour{10, 20, 30, 0}), colour);  // the curve's last entry is 0
    setting.direction = 1;
    effects.Breath(setting);
    EXPECT_EQ(0, effects.BreathPhase());
}

TEST(SyncEffects, BreathingBrightnessFollowsTheCurveAtTheTableBrightness)
{
    // Brightness index 3 (195) times the curve at the phase, shifted right by 8.
    SyncEffects effects;
    SyncSetting setting = Setting(kSyncBreathing, 3);
    setting.direction = 1;
    std::vector<uint8_t> brightness;
    // The phase moves before the brightness is computed, so entry i belongs to phase i + 1. Entry
    // 39 is phase 40: (195 * 114) >> 8 = 86.
    for (int step = 0; step < 100; ++step) brightness.push_back(effects.Breath(setting).brightness);
    EXPECT_EQ(86, brightness[39]);   // phase 40: curve 114
    EXPECT_EQ(194, brightness[63]);  // phase 64: curve 255
    EXPECT_EQ(98, brightness[83]);   // phase 84: curve 129 (the falling half)

    // At brightness index 4 (255) a factor f shows as (255 * f) >> 8, one less than f: every entry of the curve
    // can be told from its neighbours through a whole breath.
    const int rise[64] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  14,  16,  18,  20,
                          22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
                          77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
                          158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255};
    // A new object, so that the phase starts from 0 again and the first call below shows phase 1.
    SyncEffects full;
    setting.brightness = 4;
    for (int phase = 1; phase < 128; ++phase) {
        // Phases 63 and 64 both give 255, the top of the breath. Phase 100 takes rise[27] = 57 and
        // shows as (255 * 57) >> 8 = 56; phase 127 takes rise[0], so the breath ends dark.
        const int factor = phase < 64 ? rise[phase] : rise[127 - phase];  // the falling half mirrors the rise
        EXPECT_EQ((255 * factor) >> 8, full.Breath(setting).brightness) << "phase " << phase;
    }
}

TEST(SyncEffects, MultiColourBreathingTakesTheNextWheelColourAtTheStartOfABreath)
{
    SyncEffects effects;
    SyncSetting setting = Setting(kSyncBreathing);
    // With this set the colour comes from the wheel, and the setting's own 10, 20, 30 must not
    // appear.
    setting.multiColor = 1;
    setting.direction = 1;
    const SyncColour first = effects.Breath(setting);  // phase 1: the wheel moves on by 16
    EXPECT_EQ(255, first.red);                           // wheel entry 16: (255, up[16], 0)
    EXPECT_EQ(81, first.green);
    EXPECT_EQ(0, first.blue);
    const SyncColour second = effects.Breath(setting);  // phase 2: same colour
    EXPECT_EQ(first.red, second.red);
    EXPECT_EQ(first.blue, second.blue);
}

TEST(SyncEffects, BlinkTogglesOncePerSpeedPeriodAndIsDarkWhenOff)
{
    SyncEffects effects;
    const SyncSetting setting = Setting(kSyncBlink, 4, 2);  // 4 x 200 ms
    // The first call shows the lit half and starts the period at its own time, so the later calls
    // are measured from here: still lit after 799 ms, dark at 800, lit again 800 ms after that.
    const DWORD start = 100000;
    const SyncColour on = effects.Blink(setting, start);
    EXPECT_EQ((SyncColour{10, 20, 30, 255}), on);
    EXPECT_EQ(on, effects.Blink(setting, start + 799));
    EXPECT_EQ((SyncColour{0, 0, 0, 0}), effects.Blink(setting, start + 800));
    EXPECT_EQ(on, effects.Blink(setting, start + 1600));
}

TEST(SyncEffects, StepsComeEverySpeedStepOfCountedTicks)
{
    // Speed steps 8, 6, 4, 2, 1: a tick counts only when more than a millisecond passed.
    const int expected[] = {8, 6, 4, 2, 1};
    for (uint8_t speed = 0; speed < 5; ++speed) {
        SCOPED_TRACE(speed);
        SyncEffects effects;
        const SyncSetting setting = Setting(kSyncStatic, 4, speed);
        DWORD now = 5000;
        effects.ResetTicks(now);
        // This refused tick must also leave the reference time at 5000. The loop's first call
        // comes at 5002, just 1 ms later; had the refused tick moved the reference to 5001, that
        // call would not count and each total would be one too high.
        EXPECT_FALSE(effects.CountTick(setting, now + 1));  // not more than 1 ms: not counted
        int ticks = 0;
        bool due = false;
        // The bound of 20 ends the loop if a step never comes due; it lies well above the longest
        // period of 8.
        while (!due && ticks < 20) {
            now += 2;
            ++ticks;
            due = effects.CountTick(setting, now);
        }
        EXPECT_EQ(expected[speed], ticks);
    }
}

TEST(SyncEffects, StepDispatchesByModeAndRefusesUnknownModes)
{
    SyncEffects effects;
    // Values that no mode here produces, so a colour that was not written can be recognised.
    SyncColour colour{1, 2, 3, 4};
    EXPECT_TRUE(effects.Step(Setting(kSyncStatic), 0, colour));
    EXPECT_EQ((SyncColour{10, 20, 30, 255}), colour);
    EXPECT_TRUE(effects.Step(Setting(kSyncOff), 0, colour));
    EXPECT_EQ((SyncColour{0, 0, 0, 0}), colour);
    // Filled again because the off mode has just zeroed it: a refused mode must return false and
    // leave the caller's colour as it was.
    colour = SyncColour{1, 2, 3, 4};
    EXPECT_FALSE(effects.Step(Setting(5), 0, colour));
    EXPECT_EQ((SyncColour{1, 2, 3, 4}), colour);
}

}  // namespace
