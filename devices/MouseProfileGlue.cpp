// Moving the mouse's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenMouseDevice.h"

#include "devices/KeyTableImage.h"
#include "devices/ProfileLightState.h"

#include <algorithm>

int CTolvarenMouseDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    m_heldKeys.Clear();
    UnmarkKeyButtons();
    ApplyProfileLighting();
    TakeProfileDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    return 1;
}

void CTolvarenMouseDevice::TakeProfileSettings()
{
    m_keyTable = m_profile.GetKeyList();
    m_heldKeys.Clear();
    ApplyProfileLighting();
    TakeProfileDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
}

void CTolvarenMouseDevice::TakeProfileDpiStages()
{
    m_dpiStages = m_profile.GetDpiStages();
    // A stage value past the sensor's end (an imported or hand-made profile) is taken as the end, the value
    // the mouse is sent: the screen, the profile file and the device hold the same. Nothing is bounded while
    // the sensor is unknown.
    const int maximum = SettingsBlockLimits().stageValueMaximum;
    bool bounded = false;
    for (DpiStage& stage : m_dpiStages) {
        if (stage.x > maximum || stage.y > maximum) bounded = true;
        stage.x = static_cast<uint16_t>(std::min<int>(stage.x, maximum));
        stage.y = static_cast<uint16_t>(std::min<int>(stage.y, maximum));
    }
    if (!bounded) return;
    m_profile.SetDpiStages(m_dpiStages);
    SaveProfile();
}

int CTolvarenMouseDevice::ApplyProfileLighting()
{
    m_lightInfo = m_profile.GetLightInfo();
    m_audioLightInfo = m_profile.GetAudioLightInfo();

    const uint8_t previousMode = m_lightState.bytes[DeviceLightState::kMode];
    TakeProfileLight(m_lightState, m_lightInfo);
    if (m_lightInfo.mode != previousMode) {
        m_lighting.engine.RestartRing();
        if (m_lightInfo.mode == MouseLightEngine::kMusicLightMode) m_lighting.engine.ResetReactiveState();
    }

    ReloadProfileLightEffects();
    // A new mode may stream frames where the old one did not: the idle light thread looks again at once.
    m_lighting.WakeLightThread();
    return 1;
}

void CTolvarenMouseDevice::LoadNameLists()
{
    DeviceNameLists lists{m_macroNames, m_modeNames, m_modeVisible, m_modeValues, m_customLightNames};
    LoadPageNameLists(lists, L"macro.config");
    m_macroNames = std::move(lists.macroNames);
    m_modeNames = std::move(lists.modeNames);
    m_modeVisible = std::move(lists.modeVisible);
    m_modeValues = std::move(lists.modeValues);
    m_customLightNames = std::move(lists.customLightNames);
}

void CTolvarenMouseDevice::ResetStaleMacroKeys()
{
    LoadNameLists();
    if (!ResetKeysOfUnlistedMacros(m_keyTable, MacroCount())) return;
    SetKeyAssignments(m_keyTable);
    FillKeySetList();
}

uint8_t CTolvarenMouseDevice::ModeCodeOf(int position, uint8_t deviceCode) const
{
    return ModeCodeOfPosition(m_modeValues, position, deviceCode);
}

uint8_t CTolvarenMouseDevice::ModePositionOf(uint8_t code) const { return ModePositionOfCode(m_modeValues, code); }
