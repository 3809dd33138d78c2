/*
 * Turns a page's LED values into the on-screen preview and the bytes sent to the device. The two
 * send functions stop first when light control is off, then walk the LEDs and set the buttons'
 * overlays, and only after that decide whether the device gets anything, so the preview does not
 * depend on a frame being sent. BuildKeyboardFrame and BuildHeadsetReports compute bytes from
 * their arguments and touch no page. Both multiply the brightness into the colour, whereas an
 * overlay gets colour and brightness apart.
 */
#include "devices/lighting/LightFrames.h"

#include "link/device/LedValue.h"
#include "link/device/LightOverlay.h"

#include <algorithm>

namespace LightFrames {
namespace {

constexpr int kFramedKeys = 126;
// With three bytes per LED, the highest accepted number, 169, fills bytes 507 to 509 and still
// fits the 512-byte frame.
constexpr uint8_t kDeviceLedLimit = 170;
constexpr size_t kBytesPerLed = 3;

constexpr int kHeadsetChannelLeds = 13;
constexpr uint8_t kHeadsetChannelCap = 247;
constexpr uint8_t kHeadsetReportId = 0xFF;
constexpr int kHeadsetFirstHalf = 7;  // LEDs 0-6 go in parts 0xAA-0xAC, LEDs 7-12 in 0xAD-0xAF

struct ReportOrder {
    uint8_t target;
    uint8_t part;
};
// Sent colour by colour: both halves of red to target 0x22, then to 0x44, then green and blue
// likewise. Both targets get the same LED data.
constexpr ReportOrder kHeadsetOrder[kHeadsetReportCount] = {
    {0x22, 0xAA}, {0x22, 0xAD}, {0x44, 0xAA}, {0x44, 0xAD}, {0x22, 0xAB}, {0x22, 0xAE},
    {0x44, 0xAB}, {0x44, 0xAE}, {0x22, 0xAC}, {0x22, 0xAF}, {0x44, 0xAC}, {0x44, 0xAF},
};

void ShowOverlay(DuiLib::CControlUI* button, DWORD colour, int brightness)
{
    if (button == nullptr) return;
    // A control without this interface is passed over like a null button, so callers may hand on
    // GetLightButton's result unchecked.
    if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
        overlay->SetLightColor(colour, brightness, true);
}

void PutScaled(uint8_t* at, uint32_t value)
{
    const uint8_t brightness = LedBrightness(value);
    at[0] = ScaleFactor(LedRed(value), brightness);
    at[1] = ScaleFactor(LedGreen(value), brightness);
    at[2] = ScaleFactor(LedBlue(value), brightness);
}

}  // namespace

DWORD OverlayColour(uint32_t ledValue)
{
    return static_cast<DWORD>(LedRed(ledValue)) | static_cast<DWORD>(LedBlue(ledValue)) << 8 |
           static_cast<DWORD>(LedGreen(ledValue)) << 16;
}

Frame BuildKeyboardFrame(const std::vector<uint32_t>& leds, const std::map<int, uint8_t>& keyLedMap)
{
    Frame frame{};
    const int keys = std::min(static_cast<int>(leds.size()), kFramedKeys);
    for (int i = 0; i < keys; ++i) {
        const auto found = keyLedMap.find(i);
        if (found == keyLedMap.end() || found->second >= kDeviceLedLimit) continue;
        // A key mapped to LED 20 writes bytes 60 to 62; if two keys share an LED number, the
        // higher key index wins.
        PutScaled(frame.data() + kBytesPerLed * found->second, leds[i]);
    }
    return frame;
}

void SendKeyboardFrame(CTolvarenUSBDevice& page, int keySlotCount)
{
    if (!page.IsLightControlOn()) return;
    LightWorkspace light = page.GetLightWorkspace();
    const bool showColours = page.GetFunctionPage() == kLightFunctionPage;
    for (size_t i = 0; i < light.leds.size(); ++i) {
        DuiLib::CControlUI* button = page.GetLightButton(static_cast<int>(i));
        if (button == nullptr) continue;
        // Read once, so the colour and the brightness given to the overlay come from the same
        // value.
        const uint32_t value = light.leds[i];
        if (showColours && button->IsVisible())
            ShowOverlay(button, OverlayColour(value), LedBrightness(value));
        else
            ShowOverlay(button, 0, 0);
    }
    const uint8_t mode = light.lightInfo.mode;
    // In every other mode the keyboard runs the effect itself.
    if (mode != kKeyboardMusicMode && mode != kKeyboardAudioColourMode) return;
    // The count sets how many bytes are read from the frame, so it must not pass 170, which takes
    // 510 of the 512 bytes.
    if (keySlotCount < 1 || keySlotCount > kDeviceLedLimit) return;
    const Frame frame = BuildKeyboardFrame(light.leds, light.keyLedMap);
    page.StreamLightFrame(frame.data(), static_cast<uint32_t>(kBytesPerLed * keySlotCount));
}

void ShowKeyboardKeysUnlit(CTolvarenUSBDevice& page)
{
    for (int i = 0; i < page.GetLedCount(); ++i) ShowOverlay(page.GetLightButton(i), 0, 0);
}

std::array<HeadsetReport, kHeadsetReportCount> BuildHeadsetReports(const std::vector<uint32_t>& leds)
{
    uint8_t channels[3][kHeadsetChannelLeds] = {};
    const int count = std::min(static_cast<int>(leds.size()), kHeadsetChannelLeds);
    for (int i = 0; i < count; ++i) {
        uint8_t scaled[3];
        PutScaled(scaled, leds[i]);
        for (int c = 0; c < 3; ++c) channels[c][i] = std::min(scaled[c], kHeadsetChannelCap);
    }
    std::array<HeadsetReport, kHeadsetReportCount> reports{};
    for (int n = 0; n < kHeadsetReportCount; ++n) {
        HeadsetReport& report = reports[n];
        report[0] = kHeadsetReportId;
        report[1] = kHeadsetOrder[n].target;
        report[2] = kHeadsetOrder[n].part;
        // Parts 0xAA-0xAC carry red, green, blue of LEDs 0-6; 0xAD-0xAF of LEDs 7-12.
        const int part = kHeadsetOrder[n].part - 0xAA;
        // Part 0xAE gives 4: channel 1, green, and the second half, so LEDs 7 to 12 land in bytes
        // 4 to 9.
        const int channel = part % 3;
        const int first = part < 3 ? 0 : kHeadsetFirstHalf;
        const int last = part < 3 ? kHeadsetFirstHalf : kHeadsetChannelLeds;
        // Byte 3 and the bytes after the last LED keep the zero they were initialised with.
        for (int led = first; led < last; ++led) report[4 + led - first] = channels[channel][led];
    }
    return reports;
}

void SendHeadsetFrame(CTolvarenUSBDevice& page)
{
    if (!page.IsLightControlOn()) return;
    LightWorkspace light = page.GetLightWorkspace();
    for (size_t i = 0; i < light.leds.size(); ++i) {
        DuiLib::CControlUI* button = page.GetLightButton(static_cast<int>(i));
        if (button != nullptr && button->IsVisible())
            ShowOverlay(button, OverlayColour(light.leds[i]), LedBrightness(light.leds[i]));
    }
    const HANDLE handle = page.CommandChannel().WiredDevice().Handle();
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    for (HeadsetReport report : BuildHeadsetReports(light.leds))
        HidD_SetOutputReport(handle, report.data(), static_cast<ULONG>(report.size()));
}

}  // namespace LightFrames
