// The configuration page of the headset family: its lighting works like the mouse pad's (frames go out as
// HID output reports), and it owns the headset's audio settings, which live in the outside audio library
// rather than on the device: equaliser, custom equaliser presets, microphone and monitoring, voice changer.
//
// The audio cache ("SystemSetStages") is what the panels show. Loading or switching a profile never writes
// an audio property; each audio operation writes the library and, for most, the profile at once.
#pragma once

#include "devices/HeadsetPanels.h"
#include "devices/PadHeadsetPage.h"
#include "devices/audio/AudioProperties.h"
#include "link/profile/CHs7719Profiledata.h"
#include "link/profile/HeadsetSystemSettings.h"

#include <string>
#include <vector>

class CTolvarenHS7719Device : public CPadHeadsetPage {
public:
    static DuiLib::CControlUI* CreateControl() { return new CTolvarenHS7719Device; }

    CTolvarenHS7719Device();

    LPCTSTR GetClass() const override { return _T("TolvarenHS7719Device"); }
    void InitDevicePage() override;
    void OnConnected() override;
    DeviceRead ReadForConnect() override { return {nullptr, [this] { OnConnected(); }}; }
    int LoadProfile() override;
    void RefreshSettingsUI() override;
    void SendLightFrame() override;

    virtual void BuildDevicePage();

    // Audio start-up: load the library (from the folder given, or beside the program), choose the endpoints,
    // give every property a value and read the microphone and voice-changer state.
    void InitAudio();
    void InitAudioFrom(const std::wstring& programFolder);
    void SyncAudioProperties();
    void ShowAudioSettings();
    bool HasAudioLibrary() const { return m_audioLibrary; }

    // Operations of the headset panels, called by the main window.
    void SelectEqPreset(int n);
    void SetEqBand(int n);
    void ApplyCustomEqPreset();
    // 1 saved, 0 a preset of that name exists, -1 refused (20 presets, or no name and none selected).
    int SaveCustomEqPreset();
    void DeleteCustomEqPreset();
    void SetMicInLevel();
    void ToggleMicIn();
    void SetMicMonitorLevel();
    void ToggleMicMonitor();
    void SetMagicVoiceEnabled();
    void SelectMagicVoice(int n);

    // The built-in band values of preset n (1-12); ten zeros for any other n.
    static std::vector<int> BuiltInEqBands(int n);

    const HeadsetSystemSettings& AudioCache() const { return m_audio; }
    const std::vector<int>& BandValues() const { return m_bandValues; }
    const std::vector<std::wstring>& CustomEqNames() const { return m_customEqNames; }
    CHs7719Profiledata& Profile() { return m_profile; }
    CVoice7719ControlUI* VoicePanel() const { return m_voicePanel; }
    CMagicControlUI* MagicPanel() const { return m_magicPanel; }

protected:
    CBasicProfiledata& Store() override { return m_profile; }

private:
    // Everything after loading the library.
    void StartAudio();
    // The cache into the profile's "SystemSetStages", then the profile file.
    void SaveAudioCache();
    // Writes "Enable_EQ_GFX" = 1 and the ten bands, each bounded to what a band slider holds; only when the
    // library took every write are they the page's band values and shown in the voice panel.
    // A refused write is told, and the library keeps what the panel shows: the bands taken before it go
    // back.
    bool ApplyBands(const std::vector<int>& bands);
    // Bands 0 to count - 1 back to what the sliders show; a slider whose band the library does not take back
    // shows the value written.
    void PutBandsBack(const std::vector<int>& written, int count);
    // What the library holds for the band; the page's band value when it cannot be read.
    int BandHeld(int band);
    // The selected custom preset to the library. False only when the library refused it (told; the combo
    // shows the preset the headset has).
    bool ApplySelectedCustomEq();
    // True when the library took a write; a refused one is told to the user (the caller puts its control
    // back and saves nothing).
    bool Taken(bool written) const;
    // The custom preset the cache names, when the profile holds one of that number; else -1.
    int StoredCustomPreset() const;
    void ShowVoicePanel();
    bool WriteLevel(const wchar_t* property, int32_t channel, int level);
    // Writes the other mute state of property; muted follows only when the library took it.
    bool ToggleMute(const wchar_t* property, int& muted);

    CHs7719Profiledata m_profile;
    CVoice7719ControlUI* m_voicePanel = nullptr;
    CMagicControlUI* m_magicPanel = nullptr;
    HeadsetSystemSettings m_audio{};
    int m_monitorMuted = 0;
    int m_micMuted = 0;
    AudioPropertyBuffers m_buffers;
    std::vector<int> m_bandValues;
    std::vector<std::wstring> m_customEqNames;
    bool m_audioLibrary = false;
};
