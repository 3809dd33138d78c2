// Moving the mouse's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenMouseDevice.h"

#include "devices/KeyTableImage.h"
#include "devices/ProfileLightState.h"

#include <algorithm>

int CTolvarenMouseDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    UnmarkKeyButtons();
    TakeProfileSettings();
    return 1;
}

void CTolvarenMouseDevice::TakeProfileSettings()
{
    m_keyTable = m_profile.GetKeyList();
    m_heldKeys.Clear();
    ApplyProfileLighting();
    m_dpiStages = m_profile.GetDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    BoundProfileToControls();
}

void CTolvarenMouseDevice::BoundProfileToControls()
{
    // An imported or hand-made profile may hold what no control offers; the file is rewritten only when it did.
    const Json::Value read = m_profile.CurrentEntryValue();
    for (DpiStage& stage : m_dpiStages) {
        stage.enabled = stage.enabled != 0 ? 1 : 0;
        stage.separateXY = stage.separateXY != 0 ? 1 : 0;
        stage.x = static_cast<uint16_t>(StageValueAsTyped(stage.x));
        // The edit sets Y with X unless the stage keeps them apart.
        stage.y = stage.separateXY != 0 ? static_cast<uint16_t>(StageValueAsTyped(stage.y)) : stage.x;
    }
    if (!m_dpiStages.empty()) {
        // The page shows the selected stage switched on, and it cannot be switched off.
        const int active = std::min(m_profile.GetActiveDpiStage(), static_cast<int>(m_dpiStages.size()) - 1);
        m_dpiStages[active].enabled = 1;
        m_profile.SetDpiStages(m_dpiStages);
        m_profile.SetActiveDpiStage(active);
    }
    BoundProfileMouseSettings(m_systemSettings, SettingsBlockLimits());
    m_profile.SetSystemStages(m_systemSettings);
    m_profile.SetLightInfo(m_lightInfo);
    if (m_profile.CurrentEntryValue() != read) SaveProfile();
}

int CTolvarenMouseDevice::ApplyProfileLighting()
{
    m_lightInfo = m_profile.GetLightInfo();
    BoundProfileLight(m_lightInfo, m_modeValues);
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
