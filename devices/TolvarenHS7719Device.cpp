// The headset page's life, page building, connect sequence, profile loading and control refresh. The audio
// operations are in HeadsetAudio.cpp.
#include "devices/TolvarenHS7719Device.h"

#include "devices/lighting/LightFrames.h"

CTolvarenHS7719Device::CTolvarenHS7719Device() : CPadHeadsetPage(kKindHeadset, PadLightEngine::Family::Headset) {}

void CTolvarenHS7719Device::InitDevicePage()
{
    BuildDevicePage();
    InitAudio();
}

// When the container is not found, both panel pointers keep their values; the refresh tests each
// for null before using it.
void CTolvarenHS7719Device::BuildDevicePage()
{
    if (!BindPage(L"hs7719_device_key_light")) return;
    m_magicPanel = dynamic_cast<CMagicControlUI*>(FindSubControl(L"MagicControlItem"));
    m_voicePanel = dynamic_cast<CVoice7719ControlUI*>(FindSubControl(L"Voice7719ControlItem"));
}

void CTolvarenHS7719Device::OnConnected()
{
    // The headset exchanges nothing with the device while connecting.
    BeginConnection();
    // The profile is loaded first because the refresh shows the audio settings, preset names and
    // band values it fills in. The light thread starts last, once the light state has been taken
    // from the profile.
    LoadProfile();
    ShowAudioSettings();
    RefreshSettingsUI();
    StartLightThread();
}

int CTolvarenHS7719Device::LoadProfile()
{
    UpdateProfilePaths();
    // The entry as loaded is held here so that KeepProfileLightAsTaken can compare it with the
    // entry after the light setting is stored back, and save only if they differ.
    // ApplyProfileLighting has to run in between, as it fills the light setting that is stored.
    const Json::Value read = m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    ApplyProfileLighting();
    KeepProfileLightAsTaken(read);
    m_audio = m_profile.GetSystemSetStages();
    // Needed before StoredCustomPreset, which checks the index against the number of names.
    m_customEqNames = m_profile.GetCustomEqNames();
    // A preset number the profile names without a preset of that number selects none.
    m_audio.customEqSelectIndex = StoredCustomPreset();
    // A type other than the custom one has its own band values. The custom type uses those of the
    // selected preset, or 0 for every band when none is selected.
    if (m_audio.eqType != kCustomEqType)
        m_bandValues = m_profile.GetEqBandValues(m_audio.eqType);
    else if (m_audio.customEqSelectIndex >= 0)
        m_bandValues = m_profile.GetCustomEqBandValues(m_audio.customEqSelectIndex);
    else
        m_bandValues.assign(kEqBandCount, 0);
    return 1;
}

// With three names, 0 to 2 are kept, while 3 or a negative index gives -1.
int CTolvarenHS7719Device::StoredCustomPreset() const
{
    const int index = m_audio.customEqSelectIndex;
    return index >= 0 && index < static_cast<int>(m_customEqNames.size()) ? index : -1;
}

void CTolvarenHS7719Device::RefreshSettingsUI()
{
    LoadNameLists();
    ShowLightInPanel();
    if (m_magicPanel != nullptr) {
        m_magicPanel->SetMagicEnabled(m_audio.magicEnable != 0);
        m_magicPanel->SelectMagicVoice(m_audio.magicType);
    }
    ShowVoicePanel();
}

void CTolvarenHS7719Device::ShowVoicePanel()
{
    CVoice7719ControlUI* voice = m_voicePanel;
    if (voice == nullptr) return;
    voice->SetMicInSelected(m_audio.micInSelect != 0);
    voice->SetMicInLevel(m_audio.micInValue);
    voice->SetMicMonitorSelected(m_audio.micMonitorSelect != 0);
    voice->SetMicMonitorLevel(m_audio.micMonitorValue);
    voice->SelectEqPreset(m_audio.eqType);
    // Without the clearing, each further refresh would add the names again. The selection comes
    // after the names because its index counts into them.
    voice->ClearCustomEqNames();
    for (const std::wstring& name : m_customEqNames) voice->AddCustomEqName(name);
    voice->SelectCustomEq(m_audio.customEqSelectIndex);
    voice->EnableCustomEq(m_audio.eqType == kCustomEqType);
    for (size_t band = 0; band < m_bandValues.size(); ++band)
        voice->SetEqBand(static_cast<int>(band), m_bandValues[band]);
}

void CTolvarenHS7719Device::SendLightFrame() { LightFrames::SendHeadsetFrame(*this); }
