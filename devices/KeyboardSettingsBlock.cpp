#include "devices/KeyboardSettingsBlock.h"

#include "devices/DeviceNameLists.h"

#include <algorithm>

namespace {

// Device codes of the two software-driven modes: the device keeps its own lighting for them.
constexpr int kSoftwareModeCodeA = 29;
constexpr int kSoftwareModeCodeB = 30;

uint8_t Step(uint8_t value) { return static_cast<uint8_t>(std::min<int>(value, kMaxBrightnessStep)); }

// Every field is bounded to what its control offers, whether it comes from the device, a profile or an
// imported file: a flag is 0 or 1, a choice one of its options.
uint8_t Flag(int value) { return value != 0 ? 1 : 0; }
uint8_t Bounded(int value, int maximum) { return static_cast<uint8_t>(std::clamp(value, 0, maximum)); }
uint8_t Group(int value) { return value < kCustomLightGroupCount && value >= 0 ? static_cast<uint8_t>(value) : 0; }

}  // namespace

KeyboardBlockLight DecodeKeyboardBlockLight(const uint8_t* block, const std::vector<int>& modeValues,
                                            const LightInfo& current)
{
    using B = KeyboardSettingsBlock;
    KeyboardBlockLight read;
    read.light = current;
    read.keepMode = block[B::kLightMode] == kKeepLightModeCode;
    if (!read.keepMode) read.light.mode = ModePositionOfCode(modeValues, block[B::kLightMode]);
    read.light.brightness = Step(block[B::kBrightness]);
    read.light.speed = static_cast<uint8_t>(kMaxSpeedStep - Step(block[B::kSpeed]));
    read.light.direction = Flag(block[B::kDirection]);
    read.light.multiColor = Flag(block[B::kMultiColor]);
    read.light.red = block[B::kRed];
    read.light.green = block[B::kGreen];
    read.light.blue = block[B::kBlue];
    read.light.kwpbMode = Bounded(block[B::kKwpbMode], kMaxKwpbMode);
    // The group indexes the profile's colour groups: one the table lacks reads as the first.
    read.light.customGroup = Group(block[B::kCustomGroup]);
    return read;
}

KeyboardSystemSettings DecodeKeyboardBlockSettings(const uint8_t* block, const KeyboardSystemSettings& current)
{
    using B = KeyboardSettingsBlock;
    KeyboardSystemSettings settings = current;
    settings.wFlag = Flag(block[B::kWFlag]);
    settings.key6Flag = Flag(block[B::kKey6Flag]);
    settings.winFlag = Flag(block[B::kWinFlag]);
    settings.pollingRate = Bounded(block[B::kPollingRate], kMaxKeyboardPollingRate);
    return settings;
}

void EncodeKeyboardBlock(uint8_t* block, const LightInfo& light, const KeyboardSystemSettings& settings,
                         const std::vector<int>& modeValues)
{
    using B = KeyboardSettingsBlock;
    const uint8_t code = ModeCodeOfPosition(modeValues, light.mode, block[B::kLightMode]);
    block[B::kLightMode] = code == kSoftwareModeCodeA || code == kSoftwareModeCodeB ? kKeepLightModeCode : code;
    block[B::kBrightness] = Step(light.brightness);
    block[B::kSpeed] = static_cast<uint8_t>(kMaxSpeedStep - Step(light.speed));
    block[B::kDirection] = Flag(light.direction);
    block[B::kMultiColor] = Flag(light.multiColor);
    block[B::kRed] = light.red;
    block[B::kGreen] = light.green;
    block[B::kBlue] = light.blue;
    block[B::kCleared] = 0;
    block[B::kKwpbMode] = Bounded(light.kwpbMode, kMaxKwpbMode);
    block[B::kWFlag] = Flag(settings.wFlag);
    block[B::kKey6Flag] = Flag(settings.key6Flag);
    block[B::kWinFlag] = Flag(settings.winFlag);
    block[B::kPollingRate] = Bounded(settings.pollingRate, kMaxKeyboardPollingRate);
    block[B::kCustomGroup] = Group(light.customGroup);
}
