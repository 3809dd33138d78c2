// Moving the mouse's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenMouseDevice.h"

#include "devices/DeviceNameLists.h"

#include <mutex>

void CTolvarenMouseDevice::UpdateProfilePaths()
{
    // The default profile is known once the data folder name is; it seeds a missing profile entry.
    SetProfilePaths(m_profile, GetUserDataFolder(), m_profileName, m_lightConfigName, GetDefaultProfilePath());
}

std::wstring CTolvarenMouseDevice::GetProfilePath() { return m_profile.GetProfilePath(); }

void CTolvarenMouseDevice::SaveProfile() { m_profile.SaveProfile(); }

int CTolvarenMouseDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    UnmarkKeyButtons();
    ApplyProfileLighting();
    m_dpiStages = m_profile.GetDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    return 1;
}

int CTolvarenMouseDevice::RestoreDefaultProfile()
{
    // Without a default entry a restore would leave the user's profile empty: nothing changes.
    if (!HasDefaultProfileEntry(GetDefaultProfilePath())) return 0;
    m_profile.LoadProfile(GetDefaultProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    ApplyProfileLighting();
    m_dpiStages = m_profile.GetDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    SaveProfile();
    RefreshSettingsUI();
    return 1;
}

int CTolvarenMouseDevice::ApplyProfileLighting()
{
    m_lightInfo = m_profile.GetLightInfo();
    m_audioLightInfo = m_profile.GetAudioLightInfo();

    const uint8_t previousMode = m_lightState.bytes[DeviceLightState::kMode];
    m_lightState.bytes[DeviceLightState::kMode] = m_lightInfo.mode;
    m_lightState.bytes[DeviceLightState::kBrightness] = m_lightInfo.brightness;
    m_lightState.bytes[DeviceLightState::kSpeed] = m_lightInfo.speed;
    m_lightState.bytes[DeviceLightState::kMultiColor] = m_lightInfo.multiColor;
    m_lightState.bytes[DeviceLightState::kRed] = m_lightInfo.red;
    m_lightState.bytes[DeviceLightState::kGreen] = m_lightInfo.green;
    m_lightState.bytes[DeviceLightState::kBlue] = m_lightInfo.blue;
    if (m_lightInfo.mode != previousMode) {
        m_lighting.engine.RestartRing();
        if (m_lightInfo.mode == MouseLightEngine::kMusicLightMode) m_lighting.engine.ResetReactiveState();
    }

    RestartKeyLightStates(m_profile.GetLightList());
    m_profile.LoadLightConfig(m_profile.GetLightConfigPath().c_str());
    {
        std::lock_guard<CriticalSection> hold(m_sequenceLock);
        m_lightSequence = m_profile.GetCustomLightEffect();
        m_sequenceStepCount = static_cast<int>(m_lightSequence.size());
        m_sequenceStep = 0;
    }
    // A new mode may stream frames where the old one did not: the idle light thread looks again at once.
    m_lighting.WakeLightThread();
    return 1;
}

void CTolvarenMouseDevice::LoadNameLists()
{
    NameListSources sources;
    sources.userDataFolder = GetUserDataFolder();
    sources.defaultDataFolder = GetDefaultDataFolder();
    sources.lightListIndex = m_lightListIndex;
    sources.macroListFile = L"macro.config";
    DeviceNameLists lists{m_macroNames, m_modeNames, m_modeVisible, m_modeValues, m_customLightNames};
    LoadDeviceNameLists(sources, lists);
    m_macroNames = std::move(lists.macroNames);
    m_modeNames = std::move(lists.modeNames);
    m_modeVisible = std::move(lists.modeVisible);
    m_modeValues = std::move(lists.modeValues);
    m_customLightNames = std::move(lists.customLightNames);
}

uint8_t CTolvarenMouseDevice::ModeCodeOf(int position) const { return ModeCodeOfPosition(m_modeValues, position); }

uint8_t CTolvarenMouseDevice::ModePositionOf(uint8_t code) const { return ModePositionOfCode(m_modeValues, code); }
