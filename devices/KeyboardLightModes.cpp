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
    // Colours go by the LED map: without the key layout of this connect none are moved.
    host.keySlotCount = [this] { return m_connectReads.WasRead(DeviceBlock::KeyLayout) ? m_keySlotCount : 0; };
    host.refusalWhileUnread = [this] { return RefusalWhileUnread(); };
    return host;
}

void CTolvarenKeyboardDevice::PrepareLightMode(uint8_t mode, bool fromDevice)
{
    m_lighting.engine.InitialiseMode(mode);
    if (mode != kCustomColourMode) return;
    // After a settings read the keyboard's memory holds the colours; after a profile apply the profile does,
    // and the keyboard is sent them (a keyboard that did not take them tells the user).
    if (fromDevice) {
        ReadCustomLightColors();
    } else {
        TellIfNotWritten(ApplyCustomLightGroup());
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
int CTolvarenKeyboardDevice::ApplyCustomLightGroup() { return m_customColours.ApplyCustomLightGroup(); }
int CTolvarenKeyboardDevice::FillAllLeds(bool on) { return m_customColours.FillAllLeds(on); }
int CTolvarenKeyboardDevice::ReloadCustomLightColors() { return m_customColours.ReloadCustomLightColors(); }
int CTolvarenKeyboardDevice::PaintCustomKeyColour(unsigned keyIndex)
{
    return m_customColours.PaintCustomKeyColour(keyIndex);
}
void CTolvarenKeyboardDevice::ReadCustomLightColors()
{
    if (m_customColours.ReadCustomLightColors()) TellIfNotWritten(m_customColours.UploadGroupColors());
}

void CTolvarenKeyboardDevice::TakeBlockCustomColours(const SettingsBlockAnswers& answers)
{
    // The profile's colours of this group went to the keyboard in this same apply, after the read: they stand.
    if (m_customColours.SentInReadApply(m_lightInfo.customGroup)) return;
    // The colours read with the block, for the group the page now shows; none read: the profile keeps its own.
    const bool read = answers.extraAsked && answers.extraRead && answers.extraGroup == m_lightInfo.customGroup;
    if (m_customColours.TakeCustomLightColors(read ? answers.extra.data() : nullptr))
        TellIfNotWritten(m_customColours.UploadGroupColors());
}
int CTolvarenKeyboardDevice::UploadGroupColors() { return m_customColours.UploadGroupColors(); }
int CTolvarenKeyboardDevice::UploadCustomLightColors() { return m_customColours.UploadCustomLightColors(); }
