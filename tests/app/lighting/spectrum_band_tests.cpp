// Band levels from the audio-capture helper's spectrum frames: the running level, the cadence of the
// deliveries and frames no arithmetic may overflow on.
#include "app/lighting/SpectrumBands.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

std::vector<int32_t> Frame(int32_t value) { return std::vector<int32_t>(SpectrumBands::kSpectrumValues, value); }

TEST(SpectrumBands, LevelIsTheMeanOfTheOldLevelAndTheFourChanges)
{
    struct Case {
        int32_t level;
        std::vector<int64_t> values;
        int32_t expected;
    } cases[] = {
        {0, {400, 400, 400, 400}, 400},
        {400, {400, 400, 400, 400}, 500},      // a steady input of m settles at 4m/3
        {533, {400, 400, 400, 400}, 533},
        {1000, {0, 0, 0, 0}, 250},            // silence divides the level by four
        {3, {0, 0, 0, 0}, 0},
        {0, {INT64_C(4000000000), INT64_C(4000000000), 0, 0}, SpectrumBands::kLevelLimit},
        {0, {-50, -50, -50, -50}, 0},          // never below silence
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        int32_t level = c.level;
        ComputeBandStatistics(c.values.data(), 4, level);
        EXPECT_EQ(c.expected, level);
    }
}

TEST(SpectrumBands, BandsCountFourOfTheirFiveValues)
{
    SpectrumBands bands;
    std::vector<int32_t> frame = Frame(0);
    frame[4] = 1000000;  // the fifth value of band 0 does not count
    frame[5] = 400;      // the first of band 1 does
    bands.TakeFrame(frame.data());
    bands.UpdateKeyboardLevels();
    bands.UpdateMouseLevels();
    EXPECT_EQ(0, bands.KeyboardLevels()[0]);
    EXPECT_EQ(100, bands.KeyboardLevels()[1]);
    EXPECT_EQ(100, bands.MouseLevels()[1]);
}

TEST(SpectrumBands, IdenticalFramesQuarterTheLevelsPerUpdate)
{
    SpectrumBands bands;
    bands.TakeFrame(Frame(800).data());
    bands.UpdateKeyboardLevels();
    ASSERT_EQ(800, bands.KeyboardLevels()[7]);
    bands.TakeFrame(Frame(800).data());
    bands.UpdateKeyboardLevels();
    EXPECT_EQ(200, bands.KeyboardLevels()[7]);
    bands.UpdateKeyboardLevels();
    EXPECT_EQ(50, bands.KeyboardLevels()[7]);
}

TEST(SpectrumBands, EachFamilyIsDueOnEveryThirdFrame)
{
    SpectrumBands bands;
    std::vector<int> keyboardFrames;
    for (int frame = 1; frame <= 9; ++frame) {
        bands.TakeFrame(Frame(frame).data());
        if (bands.KeyboardDue()) {
            keyboardFrames.push_back(frame);
            bands.RestartKeyboardCount();
        }
    }
    EXPECT_EQ((std::vector<int>{3, 6, 9}), keyboardFrames);
    EXPECT_TRUE(bands.MouseDue());  // its own count, not restarted by the keyboard's
}

TEST(SpectrumBands, ExtremeFramesGiveBoundedLevelsThatNeverTurnNegative)
{
    // The helper is another program: frames swinging across the whole 32-bit range must neither overflow
    // the difference nor the sum of a band.
    SpectrumBands bands;
    for (int frame = 0; frame < 12; ++frame) {
        bands.TakeFrame(Frame(frame % 2 == 0 ? INT32_MIN : INT32_MAX).data());
        bands.UpdateKeyboardLevels();
        bands.UpdateMouseLevels();
        for (int b = 0; b < SpectrumBands::kKeyboardBands; ++b) {
            EXPECT_GE(bands.KeyboardLevels()[b], 0);
            EXPECT_LE(bands.KeyboardLevels()[b], SpectrumBands::kLevelLimit);
        }
        for (int b = 0; b < SpectrumBands::kMouseBands; ++b) EXPECT_GE(bands.MouseLevels()[b], 0);
    }
    EXPECT_EQ(SpectrumBands::kLevelLimit, bands.KeyboardLevels()[0]);
}

}  // namespace
