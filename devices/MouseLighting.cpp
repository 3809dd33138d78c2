// The mouse page's side of its software lighting: the frame tick's extra previews and the inputs of the
// light engine that arrive on the UI and notification threads.
#include "devices/TolvarenMouseDevice.h"

#include "link/device/LedValue.h"
#include "link/device/LightOverlay.h"

#include <algorithm>

namespace {

// The audio helper's lists are longer than any page needs; what comes beyond this is not read.
constexpr int kSpectrumValueLimit = 500;

DWORD OverlayColour(uint32_t value)
{
    return static_cast<DWORD>(LedRed(value)) | (static_cast<DWORD>(LedBlue(value)) << 8) |
           (static_cast<DWORD>(LedGreen(value)) << 16);
}

void ShowLed(DuiLib::CControlUI* button, uint32_t value)
{
    if (button == nullptr || !button->IsVisible()) return;
    if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
        overlay->SetLightColor(OverlayColour(value), LedBrightness(value), true);
}

}  // namespace

void CTolvarenMouseDevice::SendLightFrame()
{
    // The second picture shows the same LEDs as the first.
    for (size_t i = 0; i < m_secondLightButtons.size(); ++i)
        ShowLed(m_secondLightButtons[i], GetLedValue(static_cast<int>(i)));
    if (m_secondLightPanel != nullptr && IsWindowActive()) m_secondLightPanel->Invalidate();
    if (m_previewLedIndex != -1) ShowLed(m_logoButton, GetLedValue(m_previewLedIndex));
    CTolvarenUSBDevice::SendLightFrame();
}

void CTolvarenMouseDevice::OnAudioSpectrum(const int* values, int count)
{
    m_lighting.engine.OnAudioSpectrum(values, std::min(count, kSpectrumValueLimit));
}
