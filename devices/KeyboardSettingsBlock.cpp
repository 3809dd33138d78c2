#include "devices/KeyboardSettingsBlock.h"

#include "devices/DeviceNameLists.h"

#include <algorithm>

namespace {

// Device codes of the two software-driven modes: the device keeps its own lighting for them.
constexpr int kSoftwareModeCodeA = 29;
constexpr int kSoftwareModeCodeB = 30;

uint8_t Step(uint8_t value) { return static_cast<uint8_t>(std::min<int>(value, kMaxBrightnessStep)); }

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
    read.light.direction = block[B::kDirection];
    read.light.multiColor = block[B::kMultiColor];
    read.light.red = block[B::kRed];
    read.light.green = block[B::kGreen];
    read.light.blue = block[B::kBlue];
    read.light.kwpbMode = block[B::kKwpbMode];
    // The group indexes the profile's colour groups: one the table lacks reads as the first.
    read.light.customGroup = block[B::kCustomGroup] < kCustomLightGroupCount ? block[B::kCustomGroup] : 0;
    return read;
}

KeyboardSystemSettings DecodeKeyboardBlockSettings(const uint8_t* block, const KeyboardSystemSettings& current)
{
    using B = KeyboardSettingsBlock;
    KeyboardSystemSettings settings = current;
    settings.wFlag = block[B::kWFlag];
    settings.key6Flag = block[B::kKey6Flag];
    settings.winFlag = block[B::kWinFlag];
    settings.pollingRate = block[B::kPollingRate];
    return settings;
}

void EncodeKeyboardBlock(uint8_t* block, const LightInfo& light, const KeyboardSystemSettings& settings,
                         const std::vector<int>& modeValues)
{
    using B = KeyboardSettingsBlock;
    const uint8_t code = ModeCodeOfPosition(modeValues, light.mode);
    block[B::kLightMode] = code == kSoftwareModeCodeA || code == kSoftwareModeCodeB ? kKeepLightModeCode : code;
    block[B::kBrightness] = Step(light.brightness);
    block[B::kSpeed] = static_cast<uint8_t>(kMaxSpeedStep - Step(light.speed));
    block[B::kDirection] = light.direction;
    block[B::kMultiColor] = light.multiColor;
    block[B::kRed] = light.red;
    block[B::kGreen] = light.green;
    block[B::kBlue] = light.blue;
    block[B::kCleared] = 0;
    block[B::kKwpbMode] = light.kwpbMode;
    block[B::kWFlag] = static_cast<uint8_t>(settings.wFlag);
    block[B::kKey6Flag] = static_cast<uint8_t>(settings.key6Flag);
    block[B::kWinFlag] = static_cast<uint8_t>(settings.winFlag);
    block[B::kPollingRate] = static_cast<uint8_t>(settings.pollingRate);
    block[B::kCustomGroup] = light.customGroup;
}
