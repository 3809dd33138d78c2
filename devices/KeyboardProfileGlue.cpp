// Moving the keyboard's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/KeyTableImage.h"
#include "devices/ProfileLightState.h"

#include <cstring>

int CTolvarenKeyboardDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    TakeProfileSettings();
    return 1;
}

int CTolvarenKeyboardDevice::RestoreDefaultProfile()
{
    UpdateProfilePaths();
    return CDevicePage::RestoreDefaultProfile();
}

void CTolvarenKeyboardDevice::TakeProfileSettings()
{
    const Json::Value read = m_profile.CurrentEntryValue();
    m_keyTable = m_profile.GetKeyList();
    m_heldKeys.Clear();
    ApplyProfileLighting();
    m_systemSettings = m_profile.GetSystemStages();
    // The options and light as the page's controls take them (the store bounds each to its control, the mode
    // list bounds the mode) are what the file keeps, so that page, file and keyboard hold one value.
    m_profile.SetSystemStages(m_systemSettings);
    m_profile.SetLightInfo(m_lightInfo);
    if (m_profile.CurrentEntryValue() != read) SaveProfile();
}

int CTolvarenKeyboardDevice::ApplyProfileLighting()
{
    m_lightInfo = m_profile.GetLightInfo();
    BoundProfileLight(m_lightInfo, m_names.modeValues);
    m_audioLightInfo = m_profile.GetAudioLightInfo();

    const uint8_t modeBefore = m_lightState.bytes[DeviceLightState::kMode];
    // Direction and KWPB mode stay as the light state has them.
    StoreLightInState();
    if (m_lightInfo.mode != modeBefore || m_lightInfo.mode == kCustomColourMode) PrepareLightMode(m_lightInfo.mode, false);

    // The sweep line starts every key from the first hue.
    if (m_lightInfo.mode == kSweepLineMode) std::memset(m_hueOffsets, 0, sizeof(m_hueOffsets));
    m_effectPhase = 0;
    ReloadProfileLightEffects();
    // A new mode may stream frames where the old one did not: the idle light thread looks again at once.
    m_lighting.WakeLightThread();
    return 1;
}

void CTolvarenKeyboardDevice::StoreLightInState()
{
    TakeProfileLight(m_lightState, m_lightInfo);
    m_lightState.bytes[DeviceLightState::kCustomGroup] = m_lightInfo.customGroup;
}

void CTolvarenKeyboardDevice::LoadNameLists()
{
    LoadPageNameLists(m_names, L"macro.config");
}

void CTolvarenKeyboardDevice::ResetStaleMacroKeys()
{
    LoadNameLists();
    if (!ResetKeysOfUnlistedMacros(m_keyTable, CountListedMacros(GetUserDataFolder()))) return;
    SetKeyAssignments(m_keyTable);
    FillKeySetList();
}

void CTolvarenKeyboardDevice::SetKeyAssignments(std::vector<KeyAssignmentEntry> keys)
{
    m_heldKeys.ReleaseChanged(m_keyTable, keys);
    m_keyTable = std::move(keys);
    m_profile.SetKeyList(m_keyTable);
}

void CTolvarenKeyboardDevice::SetOtherProfileKeyAssignments(std::vector<KeyAssignmentEntry> keys)
{
    m_otherKeyTable = std::move(keys);
    m_profile.SetOtherKeyList(m_otherKeyTable);
}

void CTolvarenKeyboardDevice::SetSelectedKeyAssignment(const KeyAssignmentEntry& entry)
{
    if (m_selectedKey < 0 || m_selectedKey >= static_cast<int>(m_keyTable.size())) return;
    m_keyTable[static_cast<size_t>(m_selectedKey)] = entry;
    m_heldKeys.Release(m_selectedKey);
    m_profile.SetKeyList(m_keyTable);
}
