// The DPI rules of every sensor: a typed DPI becomes the value the device stores, and that value is shown
// as a DPI again. One table for both rule families, every sensor code with a rule of its own and one without.
#include "devices/MouseDpiRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Rule { StageRow, ValueEdit, OptionItem };

struct DpiCase {
    uint16_t sensor;
    int model;
    int step;
    int minimum;
    Rule rule;
    const wchar_t* typed;
    int value;  // what the device stores
    int shown;  // the DPI the page shows for that value
    int sliderMaximum = 520;
};

DpiSensorRange RangeOf(const DpiCase& c)
{
    DpiSensorRange range;
    range.sensor = c.sensor;
    range.step = c.step;
    range.minimumDpi = c.minimum;
    range.sliderMaximum = c.sliderMaximum;
    range.model = c.model;
    return range;
}

const DpiCase kCases[] = {
    // 0x3325 stage rows: fine steps up to value 48 (4900 DPI here), 200 DPI per value above; a DPI between
    // two values gives the lower one.
    {0x3325, 6, 100, 100, Rule::StageRow, L"3000", 29, 3000},
    {0x3325, 6, 100, 100, Rule::StageRow, L"5000", 48, 4900},
    {0x3325, 6, 100, 100, Rule::StageRow, L"5100", 49, 5100},
    {0x3325, 6, 100, 100, Rule::StageRow, L"7000", 58, 6900},
    {0x3325, 9, 100, 100, Rule::StageRow, L"50", 0, 100},
    {0x3325, 9, 100, 100, Rule::StageRow, L"", 0, 100},
    {0x3325, 17, 100, 100, Rule::StageRow, L"1100", 10, 1100},
    // A DPI past the stage slider's end is its end (73 gives 9900 DPI here), never a value the slider lacks.
    {0x3325, 10, 100, 100, Rule::StageRow, L"9900", 73, 9900, 73},
    {0x3325, 10, 100, 100, Rule::StageRow, L"10100", 73, 9900, 73},
    {0x3325, 10, 100, 100, Rule::StageRow, L"99999", 73, 9900, 73},
    {0x1234, 7, 50, 50, Rule::StageRow, L"30000", 520, 26050},
    // Other sensors' stage rows: value x step + minimum.
    {0x3311, 4, 50, 50, Rule::StageRow, L"1000", 19, 1000},
    {0x3395, 7, 50, 100, Rule::StageRow, L"1025", 18, 1000},
    {0x1234, 7, 50, 50, Rule::StageRow, L"abc", 0, 50},
    // 0x3311 value rule: three bands; the edit caps at 12000, or 26000 on models 12 and 18.
    {0x3311, 4, 50, 50, Rule::ValueEdit, L"5050", 100, 5050},
    {0x3311, 4, 50, 50, Rule::ValueEdit, L"10000", 199, 10000},
    {0x3311, 12, 50, 50, Rule::OptionItem, L"15100", 250, 15100},
    {0x3311, 4, 50, 50, Rule::OptionItem, L"15100", 219, 12000},
    {0x3311, 4, 50, 50, Rule::ValueEdit, L"30000", 219, 12000},
    {0x3311, 12, 50, 50, Rule::ValueEdit, L"30000", 329, 26000},
    {0x3311, 18, 50, 50, Rule::OptionItem, L"20000", 299, 20000},
    {0x3311, 18, 50, 50, Rule::OptionItem, L"20200", 300, 20200},
    // 0x3395: the value is the DPI; the edit caps at 40000, and so does the value slider for the option item.
    {0x3395, 7, 50, 100, Rule::ValueEdit, L"26000", 26000, 26000},
    {0x3395, 8, 50, 100, Rule::ValueEdit, L"45000", 40000, 40000},
    {0x3395, 8, 50, 100, Rule::OptionItem, L"45000", 40000, 40000},
    {0x3395, 8, 50, 100, Rule::OptionItem, L"40001", 40000, 40000},
    {0x3395, 8, 50, 100, Rule::ValueEdit, L"20", 100, 100},
    // 0x3950: 40000 on models 13 and 14, 42000 on every other.
    {0x3950, 13, 50, 100, Rule::ValueEdit, L"41000", 40000, 40000},
    {0x3950, 14, 50, 100, Rule::ValueEdit, L"50000", 40000, 40000},
    {0x3950, 7, 50, 100, Rule::ValueEdit, L"50000", 42000, 42000},
    // 0x3955: value x step without the minimum, never shown below it; the value is capped at 65000.
    {0x3955, 15, 50, 100, Rule::ValueEdit, L"5025", 100, 5000},
    {0x3955, 16, 50, 100, Rule::ValueEdit, L"0", 2, 100},
    {0x3955, 15, 1, 100, Rule::ValueEdit, L"2000000", 65000, 65000, 65535},
    {0x3955, 15, 50, 100, Rule::ValueEdit, L"30050", 600, 30000, 600},
    {0x3955, 15, 50, 100, Rule::OptionItem, L"99999", 600, 30000, 600},
    // Any other code: value x step, never below the minimum.
    {0x1234, 9, 50, 50, Rule::ValueEdit, L"2600", 52, 2600},
    {0x1234, 9, 50, 50, Rule::OptionItem, L"10", 1, 50},
    {0x1234, 9, 50, 50, Rule::ValueEdit, L"26050", 520, 26000},
};

TEST(MouseDpiRulesTest, TypedDpiBecomesTheDeviceValueAndIsShownBack)
{
    for (const DpiCase& c : kCases) {
        const DpiSensorRange range = RangeOf(c);
        SCOPED_TRACE(testing::Message() << std::hex << "sensor 0x" << c.sensor << std::dec << " model " << c.model
                                        << " typed " << std::wstring(c.typed).size() << " chars");
        int value = 0;
        int shown = 0;
        switch (c.rule) {
        case Rule::StageRow:
            value = StageRowValue(range, c.typed);
            shown = StageRowDpi(range, value);
            break;
        case Rule::ValueEdit:
        case Rule::OptionItem:
            value = ValueRuleValue(range, c.typed, c.rule == Rule::ValueEdit);
            shown = ValueRuleDpi(range, value);
            break;
        }
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(c.shown, shown);
    }
}

// The DPI a value is shown as, typed back, gives that value again, for every value of the sensor's range
// (the ranges the simulated mice report, which are those of the real sensors).
TEST(MouseDpiRulesTest, ShownDpiTypedBackGivesTheSameValue)
{
    struct Sensor {
        uint16_t code;
        int model;
        int step;
        int minimum;
        int maximum;
        bool stageRows;
    };
    const Sensor sensors[] = {
        {0x3325, 6, 100, 100, 73, true},      {0x3311, 4, 50, 50, 219, false},   {0x3311, 12, 50, 50, 329, false},
        {0x3395, 7, 50, 50, 40000, false},    {0x3950, 13, 50, 50, 40000, false}, {0x3950, 7, 50, 50, 42000, false},
        {0x3955, 15, 50, 100, 600, false},
    };
    for (const Sensor& s : sensors) {
        DpiSensorRange range;
        range.sensor = s.code;
        range.model = s.model;
        range.step = s.step;
        range.minimumDpi = s.minimum;
        range.sliderMaximum = s.maximum;
        // Values below the minimum DPI are shown as the minimum; everything from there up round-trips.
        const bool valueIsDpi = s.code == 0x3395 || s.code == 0x3950;
        const int first = valueIsDpi ? s.minimum : s.code == 0x3955 ? (s.minimum + s.step - 1) / s.step : 0;
        int failures = 0;
        for (int value = first; value <= s.maximum && failures < 3; ++value) {
            const int dpi = s.stageRows ? StageRowDpi(range, value) : ValueRuleDpi(range, value);
            const std::wstring typed = std::to_wstring(dpi);
            const int back = s.stageRows ? StageRowValue(range, typed) : ValueRuleValue(range, typed, true);
            if (back != value) ++failures;
            EXPECT_EQ(value, back) << std::hex << "sensor 0x" << s.code << std::dec << " model " << s.model << " shows "
                                   << dpi;
        }
    }
}

TEST(MouseDpiRulesTest, ValueRuleShowsEveryBandOf3311)
{
    DpiSensorRange range;
    range.sensor = 0x3311;
    range.step = 50;
    range.minimumDpi = 50;
    const int values[] = {100, 199, 250, 299, 300, 329};
    const int shown[] = {5050, 10000, 15100, 20000, 20200, 26000};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(shown[i], ValueRuleDpi(range, values[i])) << values[i];
}

TEST(MouseDpiRulesTest, ValueSliderMaximumFollowsSensorAndModel)
{
    struct { uint16_t sensor; int model; int maximum; } cases[] = {
        {0x3311, 4, 219}, {0x3311, 12, 520}, {0x3311, 18, 520}, {0x3395, 7, 40000},
        {0x3950, 13, 40000}, {0x3950, 14, 40000}, {0x3950, 7, 42000}, {0x3955, 15, 520}, {0x3325, 6, 520},
    };
    for (const auto& c : cases) {
        DpiSensorRange range;
        range.sensor = c.sensor;
        range.model = c.model;
        range.step = 50;
        range.sliderMaximum = 520;
        EXPECT_EQ(c.maximum, DpiValueSliderMaximum(range)) << std::hex << c.sensor << std::dec << " " << c.model;
    }
}

TEST(MouseDpiRulesTest, StepZeroDividesByNothing)
{
    // A device that did not answer (or answered 0) leaves the range unknown; nothing is divided by it. The
    // sensors whose value is the DPI itself need no step; the others have no value without one.
    const struct {
        uint16_t sensor;
        int value;  // of 5000 DPI typed into the value rule
    } cases[] = {{0x3325, 0}, {0x3311, 0}, {0x3395, 5000}, {0x3950, 5000}, {0x3955, 0}, {0x1234, 0}};
    for (const auto& c : cases) {
        const uint16_t sensor = c.sensor;
        DpiSensorRange range;
        range.sensor = sensor;
        range.minimumDpi = 100;
        EXPECT_FALSE(range.Known());
        EXPECT_EQ(0, StageRowValue(range, L"5000"));
        EXPECT_EQ(c.value, ValueRuleValue(range, L"5000", true)) << sensor;
        EXPECT_EQ(100, ValueRuleDpi(range, 10)) << sensor;
        EXPECT_EQ(100, StageRowDpi(range, 10)) << sensor;
    }
}

TEST(MouseDpiRulesTest, TypedTextIsReadAsADecimalNumberWithinInt)
{
    EXPECT_EQ(0, ParseTypedDpi(L""));
    EXPECT_EQ(1200, ParseTypedDpi(L"1200 DPI"));
    EXPECT_EQ(-5, ParseTypedDpi(L"-5"));
    EXPECT_EQ(0, ParseTypedDpi(L"DPI"));
    EXPECT_EQ(2147483647, ParseTypedDpi(L"99999999999999999999"));
}

TEST(MouseDpiRulesTest, RangeComesFromTheInformationBlock)
{
    uint8_t info[34] = {};
    info[9] = 0x25;
    info[10] = 0x33;
    info[11] = 100;
    info[12] = 0x08;
    info[13] = 0x02;
    info[14] = 200;
    const DpiSensorRange range = DpiRangeFromInfoBlock(info, 9);
    EXPECT_EQ(0x3325, range.sensor);
    EXPECT_EQ(100, range.step);
    EXPECT_EQ(520, range.sliderMaximum);
    EXPECT_EQ(200, range.minimumDpi);
    EXPECT_EQ(9, range.model);
    EXPECT_TRUE(range.Known());
}

}  // namespace
