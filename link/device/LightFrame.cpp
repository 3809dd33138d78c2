// One light-frame tick: previews the LED values on the device picture and,
// while the device shows what the program streams, sends them as a frame.
#include "link/device/TolvarenUSBDevice.h"

#include "link/DeviceAction.h"
#include "link/device/LedValue.h"
#include "link/device/LightOverlay.h"

#include <algorithm>

namespace {

// The light mode in which the device shows the frames the program streams.
constexpr uint8_t kStreamedLightMode = 11;
constexpr size_t kFrameBufferSize = 512;
constexpr size_t kBytesPerLed = 3;
// LEDs a frame can carry.
constexpr size_t kFrameLedLimit = kMaxLedCount;
static_assert(kFrameLedLimit * kBytesPerLed <= kFrameBufferSize, "a full frame fits the buffer");

DWORD OverlayColor(uint32_t value)
{
    return static_cast<DWORD>(LedRed(value)) + (static_cast<DWORD>(LedBlue(value)) << 8) +
           (static_cast<DWORD>(LedGreen(value)) << 16);
}

}  // namespace

void CTolvarenUSBDevice::SendLightFrame()
{
    if (!IsLightControlOn()) return;

    uint8_t frame[kFrameBufferSize] = {};
    const size_t ledCount = std::min(m_ledValues.size(), kFrameLedLimit);
    for (size_t i = 0; i < ledCount; ++i) {
        const uint32_t value = m_ledValues[i];
        DuiLib::CControlUI* button = GetLightButton(static_cast<int>(i));
        if (button != nullptr && button->IsVisible()) {
            if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
                overlay->SetLightColor(OverlayColor(value), LedBrightness(value), true);
        }
        const uint8_t brightness = LedBrightness(value);
        frame[kBytesPerLed * i] = ScaleFactor(LedRed(value), brightness);
        frame[kBytesPerLed * i + 1] = ScaleFactor(LedGreen(value), brightness);
        frame[kBytesPerLed * i + 2] = ScaleFactor(LedBlue(value), brightness);
    }

    if (m_lightInfo.mode != kStreamedLightMode) return;
    // Over the cable the device takes one colour per key slot, through the
    // receiver one per LED. The key-slot count comes from the device's
    // information block of this connect: a block not read, a count of 0 or
    // one past the LEDs a frame holds is no count, and no frame goes out.
    const bool infoRead = m_connectReads.WasRead(DeviceBlock::DeviceInformation);
    const size_t colours = m_commandChannel.IsReceiverLink() ? static_cast<size_t>(m_ledCount)
                           : infoRead                        ? m_deviceInfo[5]
                                                             : 0;
    if (colours == 0 || colours > kFrameLedLimit) return;
    StreamLightFrame(frame, static_cast<uint32_t>(colours * kBytesPerLed));
}

void CTolvarenUSBDevice::StreamLightFrame(const uint8_t* frame, uint32_t length)
{
    const DWORD now = Now();
    if (!IsTimerDeviceAction()) {
        if (!m_frameGate.ShouldSend(now)) return;
        m_frameGate.NoteSent(m_commandChannel.WriteLightFrame(frame, length) == kCommandSuccess, now);
        return;
    }
    // The tab's frame timer: the frame goes out on the channel's worker, and the window does not wait for the
    // device. The gate learns how the frames sent since the last tick fared.
    int outcome = kCommandSuccess;
    if (m_commandChannel.TakeLightFrameOutcome(&outcome)) m_frameGate.NoteSent(outcome == kCommandSuccess, now);
    if (!m_frameGate.ShouldSend(now)) return;
    m_commandChannel.PostLightFrame(frame, length);
}
