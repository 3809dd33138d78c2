// The frame-timer work of the keyboard and headset pages on the UI thread: the on-screen
// preview of every LED and, where the program computes what the device shows, the frame sent
// to the device. The mouse and mouse pad use the base page's frame.
#pragma once

#include "link/device/TolvarenUSBDevice.h"

#include <array>
#include <cstdint>
#include <vector>

namespace LightFrames {

constexpr size_t kFrameBufferSize = 512;
constexpr size_t kHeadsetReportSize = 17;
constexpr int kHeadsetReportCount = 12;
constexpr uint8_t kKeyboardMusicMode = 29;
constexpr uint8_t kKeyboardAudioColourMode = 30;
// The function page type on which a keyboard's keys show their LEDs' colours.
constexpr int kLightFunctionPage = 1;

using Frame = std::array<uint8_t, kFrameBufferSize>;
using HeadsetReport = std::array<uint8_t, kHeadsetReportSize>;

// Colour word of a preview overlay: red | blue << 8 | green << 16.
DWORD OverlayColour(uint32_t ledValue);

// Keyboard frame: the key LEDs 0..125 at the keyboard's own LED numbers (key-LED map), each
// colour scaled by its brightness; LED numbers of 170 or more and keys without one stay 0.
Frame BuildKeyboardFrame(const std::vector<uint32_t>& leds, const std::map<int, uint8_t>& keyLedMap);

// One frame tick of the keyboard page. keySlotCount is the keyboard's validated key-slot count
// (1..170; 0 while not read): the frame carries 3 bytes per key slot and is sent only in light
// modes 29 and 30 and only with a valid count. The preview shows colours only on the light
// function page (type 1) and is blanked otherwise.
void SendKeyboardFrame(CTolvarenUSBDevice& page, int keySlotCount);
// What the keyboard's frames show off its light page, at once: every light button colour 0, brightness 0. The
// light thread idles there, so no frame may come to show it.
void ShowKeyboardKeysUnlit(CTolvarenUSBDevice& page);

// The twelve output reports of a headset frame, in sending order.
std::array<HeadsetReport, kHeadsetReportCount> BuildHeadsetReports(const std::vector<uint32_t>& leds);
// One frame tick of the headset page: the preview, then the reports on the wired handle.
void SendHeadsetFrame(CTolvarenUSBDevice& page);

}  // namespace LightFrames
