/*
 * Converts between the DPI a user sees or types and the value a stage stores, using the range read
 * from the device's information block. There are two separate rules: the stage rows, and the value
 * rule for the single slider and option items. In each, typed text is parsed, raised to the
 * sensor's minimum, converted and then bounded to the slider. The AsTyped functions run a value
 * through display and back, so each pair of conversions has to stay in step.
 */
#include "devices/MouseDpiRules.h"

#include <algorithm>
#include <climits>
#include <cwctype>

namespace {

// Sensor codes with rules of their own.
constexpr uint16_t kSensor3325 = 0x3325;
constexpr uint16_t kSensor3311 = 0x3311;
constexpr uint16_t kSensor3395 = 0x3395;
constexpr uint16_t kSensor3950 = 0x3950;
constexpr uint16_t kSensor3955 = 0x3955;

// Information block offsets.
constexpr int kSensorCodeByte = 9;
constexpr int kStepByte = 11;
constexpr int kSliderMaximumByte = 12;
constexpr int kMinimumDpiByte = 14;

// 0x3325 stage rows: sensor steps up to this value, 200 DPI per value above it.
constexpr int kFineStageValues = 48;
constexpr int kCoarseDpiPerValue = 200;

// 0x3311 value rule: three bands of resolution.
constexpr int kBand1LastValue = 199;
constexpr int kBand2LastValue = 299;
constexpr int kBand2DpiPerValue = 100;
constexpr int kBand3DpiPerValue = 200;
// These DPI limits belong to values 199 and 299. They meet the shown DPI where 199 x step +
// minimum is 10000, as with a step and minimum of 50.
constexpr int kBand1LastDpi = 10000;
constexpr int kBand2LastDpi = 20000;

bool IsModel(const DpiSensorRange& range, int a, int b) { return range.model == a || range.model == b; }

// Low byte first: 0x95 followed by 0x33 reads as 0x3395.
uint16_t Word(const uint8_t* block, int at) { return static_cast<uint16_t>(block[at] | (block[at + 1] << 8)); }

// A typed DPI below the sensor's minimum counts as the minimum.
int TypedDpi(const DpiSensorRange& range, const std::wstring& typed)
{
    return std::max(ParseTypedDpi(typed), range.minimumDpi);
}

// A value past the slider's end is its end: the page shows, stores and sends the one value the mouse runs at.
int WithinSlider(int value, int sliderMaximum)
{
    // With a maximum of 0 the value passes unchanged instead of collapsing to 0.
    return sliderMaximum > 0 ? std::clamp(value, 0, sliderMaximum) : value;
}

}  // namespace

// Reads up to byte 15, so info must hold at least 16 bytes. The step is taken as it is, even when
// 0; code that divides by it has to test Known() first.
DpiSensorRange DpiRangeFromInfoBlock(const uint8_t* info, int model)
{
    DpiSensorRange range;
    range.sensor = Word(info, kSensorCodeByte);
    range.step = info[kStepByte];
    range.sliderMaximum = Word(info, kSliderMaximumByte);
    range.minimumDpi = Word(info, kMinimumDpiByte);
    range.model = model;
    return range;
}

// The result is in value units, not always DPI. For 0x3395 and 0x3950 the value is the DPI itself;
// for 0x3311 the fixed 219 is the value of 12000 DPI: (12000 - 10000) / 100 + 199.
int DpiValueSliderMaximum(const DpiSensorRange& range)
{
    switch (range.sensor) {
    case kSensor3311: return IsModel(range, 12, 18) ? range.sliderMaximum : 219;
    case kSensor3395: return 40000;
    case kSensor3950: return IsModel(range, 13, 14) ? 40000 : 42000;
    default: return range.sliderMaximum;
    }
}

// Reads leading digits and ignores what follows: "800 DPI" gives 800, and text without a number
// gives 0.
int ParseTypedDpi(const std::wstring& text)
{
    size_t at = 0;
    while (at < text.size() && std::iswspace(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    long long value = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        // Tested after each digit, so the wider type cannot overflow however long the text is; the
        // result stops at INT_MAX.
        if (value > INT_MAX) {
            value = INT_MAX;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

int StageRowDpi(const DpiSensorRange& range, int value)
{
    // With step 50 and minimum 100, value 48 shows 2500 and value 50 shows 2500 + 2 x 200 = 2900.
    if (range.sensor == kSensor3325 && value > kFineStageValues)
        return kFineStageValues * range.step + (value - kFineStageValues) * kCoarseDpiPerValue + range.minimumDpi;
    return value * range.step + range.minimumDpi;
}

int StageRowValue(const DpiSensorRange& range, const std::wstring& typed)
{
    if (!range.Known()) return 0;
    const int dpi = TypedDpi(range, typed);
    // The coarse steps start where the fine ones end, so that a shown DPI typed back gives its own value.
    const int lastFineDpi = kFineStageValues * range.step + range.minimumDpi;
    // Division rounds down to the step below: with step 50 and minimum 100, a typed 849 gives 14,
    // shown as 800.
    const int value = range.sensor == kSensor3325 && dpi > lastFineDpi
                          ? (dpi - lastFineDpi) / kCoarseDpiPerValue + kFineStageValues
                          : (dpi - range.minimumDpi) / range.step;
    return WithinSlider(value, range.sliderMaximum);
}

int ValueRuleDpi(const DpiSensorRange& range, int value)
{
    int dpi = 0;
    switch (range.sensor) {
    case kSensor3311:
        if (value <= kBand1LastValue)
            dpi = value * range.step + range.minimumDpi;
        else if (value <= kBand2LastValue)
            dpi = kBand1LastValue * range.step + (value - kBand1LastValue) * kBand2DpiPerValue + range.minimumDpi;
        else
            dpi = kBand1LastValue * range.step + (value - kBand2LastValue) * kBand3DpiPerValue + kBand1LastDpi +
                  range.minimumDpi;
        break;
    case kSensor3395:
    case kSensor3950: dpi = value; break;
    default: dpi = value * range.step; break;
    }
    // Low values can fall under the sensor's minimum, most plainly value 0 where the minimum is
    // not added in; they all show the minimum.
    return dpi <= range.minimumDpi ? range.minimumDpi : dpi;
}

namespace {

// The value rule's arithmetic, before the slider's range bounds it.
int UnboundedValueRuleValue(const DpiSensorRange& range, const std::wstring& typed, bool capped)
{
    int dpi = TypedDpi(range, typed);
    // These limits are in DPI and apply before conversion; the slider's bound in ValueRuleValue
    // follows whether capped or not.
    if (capped) {
        if (range.sensor == kSensor3311) dpi = std::min(dpi, IsModel(range, 12, 18) ? 26000 : 12000);
        if (range.sensor == kSensor3395) dpi = std::min(dpi, 40000);
        if (range.sensor == kSensor3950) {
            if (IsModel(range, 13, 14)) dpi = std::min(dpi, 40000);
            dpi = std::min(dpi, 42000);
        }
    }
    // Known() is tested inside the cases that divide by the step; where the value is the DPI, no
    // step is needed.
    switch (range.sensor) {
    case kSensor3311:
        if (!range.Known()) return 0;
        if (dpi <= kBand1LastDpi) return (dpi - range.minimumDpi) / range.step;
        // Inverse of the bands in ValueRuleDpi: 15000 gives 5000 / 100 + 199 = 249, and 21000
        // gives 1000 / 200 + 299 = 304. A change to one side needs the same change in the other.
        if (dpi <= kBand2LastDpi) return (dpi - kBand1LastDpi) / kBand2DpiPerValue + kBand1LastValue;
        return (dpi - kBand2LastDpi) / kBand3DpiPerValue + kBand2LastValue;
    case kSensor3395:
    case kSensor3950: return dpi;
    default: {
        if (!range.Known()) return 0;
        const int value = dpi / range.step;
        return capped && range.sensor == kSensor3955 ? std::min(value, 65000) : value;
    }
    }
}

}  // namespace

int ValueRuleValue(const DpiSensorRange& range, const std::wstring& typed, bool capped)
{
    return WithinSlider(UnboundedValueRuleValue(range, typed, capped), DpiValueSliderMaximum(range));
}

// An out-of-range value comes back bounded: 120 with a slider maximum of 100 returns 100. Without
// a known range the result is 0, so callers check that first.
int StageRowValueAsTyped(const DpiSensorRange& range, int value)
{
    return StageRowValue(range, std::to_wstring(StageRowDpi(range, value)));
}

// The result can differ from the input even within the slider: under the default rule with step 50
// and minimum 100, value 0 shows 100 and comes back as 2.
int ValueRuleValueAsTyped(const DpiSensorRange& range, int value)
{
    return ValueRuleValue(range, std::to_wstring(ValueRuleDpi(range, value)), true);
}
