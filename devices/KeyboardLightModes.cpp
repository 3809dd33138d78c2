// The keyboard page's software lighting: the light thread and its engine, the frame of the frame timer,
// the preparation of a light mode, and the custom colours of light mode 19.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/lighting/LightFrames.h"
#include "panels/LightControlUI.h"

namespace {

constexpr int kNoCustomMode = -1;

}  // namespace

KeyboardCustomColours::Host CTolvarenKeyboardDevice::CustomColourHost()
{
    KeyboardCustomColours::Host host;
    host.panelCustomMode = [this] {
        auto* light = dynamic_cast<CLightControlUI*>(GetLightPanel());
        return light != nullptr ? light->GetCustomMode() : kNoCustomMode;
    };
    host.showPanelCustomMode = [this](int group) {
        if (auto* light = dynamic_cast<CLightControlUI*>(GetLightPanel())) light->SelectCustomMode(group);
    };
    host.saveProfile = [this] { SaveProfile(); };
    host.keySlotCount = [this] { return m_keySlotCount; };
    return host;
}

void CTolvarenKeyboardDevice::PrepareLightMode(uint8_t mode, bool fromDevice)
{
    m_lighting.engine.InitialiseMode(mode);
    if (mode != kCustomColourMode) return;
    // After a settings read the keyboard's memory holds the colours; after a profile apply the profile does.
    if (fromDevice) {
        ReadCustomLightColors();
    } else {
        ApplyCustomLightGroup();
    }
}

void CTolvarenKeyboardDevice::StartLightThread() { m_lighting.StartLightThread(); }
void CTolvarenKeyboardDevice::StopLightThread() { m_lighting.StopLightThread(); }

void CTolvarenKeyboardDevice::SendLightFrame() { LightFrames::SendKeyboardFrame(*this, m_keySlotCount); }

void CTolvarenKeyboardDevice::EffectBreathing() { m_lighting.engine.EffectBreathing(); }
void CTolvarenKeyboardDevice::EffectStatic() { m_lighting.engine.EffectStatic(); }
void CTolvarenKeyboardDevice::OnAudioSpectrum(const int* values, int count)
{
    m_lighting.engine.OnAudioSpectrum(values, count);
}
void CTolvarenKeyboardDevice::OnAudioData(const int* values, int count) { m_lighting.engine.OnAudioData(values, count); }

void CTolvarenKeyboardDevice::OnKeyEvent(int keySlot, int action) { m_lighting.engine.OnKeyEvent(keySlot, action); }
void CTolvarenKeyboardDevice::ResetReactiveState() { m_lighting.engine.ResetReactiveState(); }
void CTolvarenKeyboardDevice::InitDiagonalBreathing() { m_lighting.engine.InitDiagonalBreathing(); }
void CTolvarenKeyboardDevice::InitColumnBreathing() { m_lighting.engine.InitColumnBreathing(); }
void CTolvarenKeyboardDevice::SeedEdgeWave() { m_lighting.engine.SeedEdgeWave(); }
void CTolvarenKeyboardDevice::SeedCentreWave() { m_lighting.engine.SeedCentreWave(); }
void CTolvarenKeyboardDevice::InitLedHueOffsets() { m_lighting.engine.InitLedHueOffsets(); }

void CTolvarenKeyboardDevice::SelectCustomLightGroup(int group) { m_customColours.SelectCustomLightGroup(group); }
void CTolvarenKeyboardDevice::ApplyCustomLightGroup() { m_customColours.ApplyCustomLightGroup(); }
void CTolvarenKeyboardDevice::FillAllLeds(bool on) { m_customColours.FillAllLeds(on); }
void CTolvarenKeyboardDevice::ReloadCustomLightColors() { m_customColours.ReloadCustomLightColors(); }
void CTolvarenKeyboardDevice::PaintCustomKeyColour(unsigned keyIndex) { m_customColours.PaintCustomKeyColour(keyIndex); }
void CTolvarenKeyboardDevice::ReadCustomLightColors() { m_customColours.ReadCustomLightColors(); }
int CTolvarenKeyboardDevice::UploadGroupColors() { return m_customColours.UploadGroupColors(); }
int CTolvarenKeyboardDevice::UploadCustomLightColors() { return m_customColours.UploadCustomLightColors(); }
