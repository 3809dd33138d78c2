/*
 * Translates between the raw bytes of a mouse settings block and MouseBlockFields, and holds the
 * rules that keep those values within what the model's controls offer. Decoding starts from the
 * caller's current fields, overlays what the block carries, then bounds the result; encoding
 * bounds a copy of the fields, then writes them over the block in place. The extended flag picks
 * the offsets and the form of the sleep and stabilisation values. Profile settings take a separate
 * path that shares the flag and sleep rules but treats too high a choice differently. Nothing here
 * keeps state between calls.
 */
#include "devices/MouseSettingsBlock.h"

#include "devices/MouseSteppedSlider.h"
#include "link/profile/LightInfo.h"

#include <algorithm>
#include <cstring>

namespace {

// Block offsets shared by both layouts.
constexpr size_t kLightModeByte = 1;
constexpr size_t kBrightnessByte = 2;
constexpr size_t kSpeedByte = 3;
constexpr size_t kDirectionByte = 4;
constexpr size_t kMultiColorByte = 5;
constexpr size_t kRedByte = 6;
constexpr size_t kReportRateCopyByte = 10;
constexpr size_t kReportRateByte = 11;
constexpr size_t kActiveStageByte = 12;
constexpr size_t kLodByte = 13;
constexpr size_t kFirstStageByte = 14;

// Basic layout.
constexpr size_t kBasicSleepByte = 77;
constexpr size_t kBasicSleepCopyByte = 79;
constexpr size_t kBasicStabilizationByte = 81;
constexpr size_t kBasicReportRateCopyByte = 87;

// Extended layout.
constexpr size_t kExtendedSleepWord = 88;  // seconds, little-endian
// Encoding writes the same Lod here and at byte 13; decoding reads byte 13 only.
constexpr size_t kExtendedLodByte = 91;
constexpr size_t kExtendedLinearCalibrationByte = 92;
constexpr size_t kExtendedRippleControlByte = 93;
constexpr size_t kExtendedFpsSwitchByte = 94;
constexpr size_t kExtendedReportRateCopyByte = 96;
constexpr size_t kExtendedStabilizationByte = 97;
constexpr size_t kExtendedMobileSyncByte = 98;
constexpr size_t kExtendedQuickSwitchByte = 102;
constexpr int kSecondsPerMinute = 60;

// The extended layout stores stabilisation choice i as this value.
constexpr uint8_t kStabilizationValues[kMaxMouseChoice + 1] = {0, 1, 2, 4, 8, 16, 24};

// The smaller of the caller's table and the layout's capacity, so neither the vector nor the block
// is overrun. A basic block with a table of 8 moves 7 stages; a table of 5 moves 5.
int StageCount(bool extended, size_t tableSize)
{
    return std::min(static_cast<int>(tableSize), extended ? kMaxDpiStages : kBasicLayoutStageCount);
}

uint16_t BoundedChoice(uint8_t value) { return value <= kMaxMouseChoice ? value : 0; }

constexpr int kLodChoices = kMaxMouseLod + 1;

// An out-of-range choice falls back to the first one: with 4 choices, 3 stays 3 but 5 becomes 0.
// Compare LastChoiceAtMost, which would give 3.
uint16_t Choice(int value, int choices) { return value >= 0 && value < choices ? static_cast<uint16_t>(value) : 0; }
uint8_t Flag(int value) { return value != 0 ? 1 : 0; }

// The sleep list shows a time it lacks as its first: that is the time kept and sent.
uint16_t ListedSleep(int minutes)
{
    // Clamping comes first, so a time beyond the list ends at its nearest end, while a gap inside
    // the list falls to the first entry: 45 gives 30, 0 gives 1, and 12 gives 1.
    const int bounded = std::clamp<int>(minutes, kSleepMinutes[0], kSleepMinutes[kSleepChoiceCount - 1]);
    return static_cast<uint16_t>(kSleepMinutes[SleepChoiceOf(bounded)]);
}

void BoundFlagsAndSleep(MouseSystemSettings& s)
{
    s.linearCalibration = Flag(s.linearCalibration);
    s.rippleControl = Flag(s.rippleControl);
    s.mobileSynchronization = Flag(s.mobileSynchronization);
    s.quicklySwitchDpi = Flag(s.quicklySwitchDpi);
    s.fpsSwitch = Flag(s.fpsSwitch);
    s.sleep = ListedSleep(s.sleep);
}

// Bounds every field to what the page's controls offer.
void BoundFields(MouseBlockFields& f)
{
    const MouseBlockLimits& limits = f.limits;
    f.direction = Flag(f.direction);
    f.multiColor = Flag(f.multiColor);
    f.brightness = static_cast<uint8_t>(std::min<int>(f.brightness, kMaxBrightnessStep));
    f.deviceSpeed = static_cast<uint8_t>(std::min<int>(f.deviceSpeed, kMaxSpeedStep));
    // Also covers an empty stage table, where the index becomes 0.
    if (f.activeStage >= f.stages.size()) f.activeStage = 0;
    for (DpiStage& stage : f.stages) {
        stage.enabled = Flag(stage.enabled);
        stage.separateXY = Flag(stage.separateXY);
        stage.x = static_cast<uint16_t>(std::min<int>(stage.x, limits.stageValueMaximum));
        stage.y = static_cast<uint16_t>(std::min<int>(stage.y, limits.stageValueMaximum));
    }
    MouseSystemSettings& s = f.settings;
    s.reportRate = Choice(s.reportRate, limits.rateChoices);
    s.stabilization = Choice(s.stabilization, limits.stabilizationChoices);
    s.lod = Choice(s.lod, kLodChoices);
    BoundFlagsAndSleep(s);
}

// Needs at least one choice, since std::clamp requires its upper bound, choices - 1, not to lie
// below 0.
uint16_t LastChoiceAtMost(int value, int choices) { return static_cast<uint16_t>(std::clamp(value, 0, choices - 1)); }

}  // namespace

bool UsesExtendedMouseLayout(uint16_t wiredProductId, uint16_t receiverProductId)
{
    // One matching id is enough, and each list is compared with its own id only: 0x11 counts as a
    // receiver but not as a wired mouse.
    for (uint16_t pid : {0x10, 0x0D, 0x23, 0x29})
        if (wiredProductId == pid) return true;
    for (uint16_t pid : {0x11, 0x0F, 0x24, 0x30})
        if (receiverProductId == pid) return true;
    return false;
}

void BoundProfileMouseSettings(MouseSystemSettings& s, const MouseBlockLimits& limits)
{
    s.reportRate = LastChoiceAtMost(s.reportRate, limits.rateChoices);
    s.stabilization = LastChoiceAtMost(s.stabilization, limits.stabilizationChoices);
    s.lod = LastChoiceAtMost(s.lod, kLodChoices);
    BoundFlagsAndSleep(s);
}

uint8_t MouseBlockLightModeCode(const uint8_t* block) { return block[kLightModeByte]; }

uint8_t MouseBlockDirection(const uint8_t* block) { return Flag(block[kDirectionByte]); }

MouseBlockFields DecodeMouseSettingsBlock(const uint8_t* block, bool extended, const MouseBlockFields& current)
{
    // Copying first preserves what is not read below: the direction, the limits, and the stages
    // beyond those the block supplies.
    MouseBlockFields fields = current;
    fields.lightModeCode = block[kLightModeByte];
    fields.brightness = block[kBrightnessByte];
    fields.deviceSpeed = block[kSpeedByte];
    fields.multiColor = block[kMultiColorByte];
    fields.red = block[kRedByte];
    fields.green = block[kRedByte + 1];
    fields.blue = block[kRedByte + 2];
    fields.activeStage = block[kActiveStageByte];
    fields.settings.reportRate = BoundedChoice(block[kReportRateByte]);
    fields.settings.lod = block[kLodByte];

    // Stages are copied as raw bytes, so the size and member order of DpiStage are part of the
    // device format. Changing that struct would shift every stage after the first.
    const int stages = StageCount(extended, fields.stages.size());
    for (int i = 0; i < stages; ++i)
        std::memcpy(&fields.stages[i], block + kFirstStageByte + i * sizeof(DpiStage), sizeof(DpiStage));

    if (!extended) {
        fields.settings.sleep = block[kBasicSleepByte];
        fields.settings.stabilization = BoundedChoice(block[kBasicStabilizationByte]);
        BoundFields(fields);
        return fields;
    }
    const uint16_t sleepSeconds = block[kExtendedSleepWord] | (block[kExtendedSleepWord + 1] << 8);
    // Whole minutes only, the remainder is dropped. 300 seconds reads as 5 minutes; 299 reads as
    // 4, which the list lacks, so BoundFields turns it into 1.
    fields.settings.sleep = sleepSeconds / kSecondsPerMinute;
    fields.settings.linearCalibration = block[kExtendedLinearCalibrationByte];
    fields.settings.rippleControl = block[kExtendedRippleControlByte];
    fields.settings.fpsSwitch = block[kExtendedFpsSwitchByte];
    // Stays 0 when the byte matches no table value. A byte of 8 is found as choice 4, while 3 is
    // not found; BoundFields then still resets a choice the model does not offer.
    fields.settings.stabilization = 0;
    for (int choice = 0; choice <= kMaxMouseChoice; ++choice)
        if (kStabilizationValues[choice] == block[kExtendedStabilizationByte]) {
            fields.settings.stabilization = choice;
            break;
        }
    fields.settings.mobileSynchronization = block[kExtendedMobileSyncByte];
    fields.settings.quicklySwitchDpi = block[kExtendedQuickSwitchByte];
    BoundFields(fields);
    return fields;
}

void EncodeMouseSettingsBlock(uint8_t* block, bool extended, const MouseBlockFields& given)
{
    // Bounding works on a copy, so the caller's fields keep their values even where the block
    // receives others.
    MouseBlockFields fields = given;
    BoundFields(fields);
    block[kLightModeByte] = fields.lightModeCode;
    block[kBrightnessByte] = fields.brightness;
    block[kSpeedByte] = fields.deviceSpeed;
    block[kDirectionByte] = fields.direction;
    block[kMultiColorByte] = fields.multiColor;
    block[kRedByte] = fields.red;
    block[kRedByte + 1] = fields.green;
    block[kRedByte + 2] = fields.blue;
    // The rate goes to bytes 10 and 11 in both layouts and to a third byte whose offset depends on
    // the layout; all three must agree.
    const uint8_t reportRate = static_cast<uint8_t>(fields.settings.reportRate);
    block[kReportRateCopyByte] = reportRate;
    block[kReportRateByte] = reportRate;
    block[kActiveStageByte] = fields.activeStage;

    // An eighth stage would overwrite the basic layout's sleep and stabilisation bytes.
    const int stages = StageCount(extended, fields.stages.size());
    for (int i = 0; i < stages; ++i)
        std::memcpy(block + kFirstStageByte + i * sizeof(DpiStage), &fields.stages[i], sizeof(DpiStage));

    const MouseSystemSettings& s = fields.settings;
    if (!extended) {
        // The basic layout's Lod byte stays as the device last reported it.
        block[kBasicSleepByte] = static_cast<uint8_t>(s.sleep);
        block[kBasicSleepCopyByte] = static_cast<uint8_t>(s.sleep);
        block[kBasicStabilizationByte] = static_cast<uint8_t>(s.stabilization);
        block[kBasicReportRateCopyByte] = reportRate;
        return;
    }
    block[kLodByte] = static_cast<uint8_t>(s.lod);
    // The sleep time is already a list entry, at most 30 minutes, so the product fits 16 bits: 30
    // gives 1800, or 0x0708, stored as 0x08 then 0x07.
    const uint16_t sleepSeconds = static_cast<uint16_t>(s.sleep * kSecondsPerMinute);
    block[kExtendedSleepWord] = sleepSeconds & 0xFF;
    block[kExtendedSleepWord + 1] = sleepSeconds >> 8;
    block[kExtendedLodByte] = static_cast<uint8_t>(s.lod);
    block[kExtendedLinearCalibrationByte] = static_cast<uint8_t>(s.linearCalibration);
    block[kExtendedRippleControlByte] = static_cast<uint8_t>(s.rippleControl);
    block[kExtendedFpsSwitchByte] = static_cast<uint8_t>(s.fpsSwitch);
    block[kExtendedReportRateCopyByte] = reportRate;
    // A choice outside the table has no value: the byte stays as last read.
    if (s.stabilization <= kMaxMouseChoice) block[kExtendedStabilizationByte] = kStabilizationValues[s.stabilization];
    block[kExtendedMobileSyncByte] = static_cast<uint8_t>(s.mobileSynchronization);
    block[kExtendedQuickSwitchByte] = static_cast<uint8_t>(s.quicklySwitchDpi);
}
