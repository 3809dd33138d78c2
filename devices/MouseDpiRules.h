// The DPI a mouse's slider value stands for, and back, by the sensor fitted in the mouse. Stage values
// are sensor steps; two rule families exist: the stage-row rule of the per-stage sliders and the value
// rule of the stage selector's value slider. All arithmetic is 32-bit with truncating division.
#pragma once

#include <cstdint>
#include <string>

// What the device information block says of the sensor, with the page's model row.
struct DpiSensorRange {
    uint16_t sensor = 0;   // bytes 9-10
    int step = 0;          // byte 11; 0: the device gave no usable range
    int sliderMaximum = 0; // bytes 12-13
    int minimumDpi = 0;    // bytes 14-15
    int model = -1;

    // Without a step nothing can be divided: the DPI controls stay off until a block gives one.
    bool Known() const { return step > 0; }
};

// The range of a device information block (34 bytes) that was read successfully.
DpiSensorRange DpiRangeFromInfoBlock(const uint8_t* info, int model);

// Maximum of the value slider: fixed for some sensors, else the block's slider maximum.
int DpiValueSliderMaximum(const DpiSensorRange& range);

// A typed DPI text as a number: leading decimal digits, an empty or non-numeric text is 0; bounded to int.
int ParseTypedDpi(const std::wstring& text);

// Stage-row rule. A typed DPI past the stage slider's maximum gives that maximum.
int StageRowDpi(const DpiSensorRange& range, int value);
int StageRowValue(const DpiSensorRange& range, const std::wstring& typed);

// Value rule. `capped` applies the per-sensor cap of the value edit; either way a typed DPI past the value
// slider's maximum (DpiValueSliderMaximum) gives that maximum.
int ValueRuleDpi(const DpiSensorRange& range, int value);
int ValueRuleValue(const DpiSensorRange& range, const std::wstring& typed, bool capped);

// A stage value from elsewhere than the controls (a profile file) as the DPI edit of each rule takes it: the DPI
// its control shows for the value, typed back. A value below, above or between what the slider offers becomes
// one it offers; 0 when the range is unknown, as the edits give then.
int StageRowValueAsTyped(const DpiSensorRange& range, int value);
int ValueRuleValueAsTyped(const DpiSensorRange& range, int value);

// Stage values are 16-bit on the device and in the profile.
constexpr int kMaxDpiStageValue = 0xFFFF;
