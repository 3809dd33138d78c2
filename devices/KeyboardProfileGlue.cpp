// Moving the keyboard's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenKeyboardDevice.h"

#include "devices/DeviceNameLists.h"

#include <cstring>
#include <mutex>

namespace {

constexpr uint8_t kMacroType = 0x70;
constexpr uint8_t kRepeatedMacroType = 0x71;

}  // namespace

void CTolvarenKeyboardDevice::UpdateProfilePaths()
{
    // The default profile is known once the data folder name is; it seeds a missing profile entry.
    SetProfilePaths(m_profile, GetUserDataFolder(), m_profileName, m_lightConfigName, GetDefaultProfilePath());
}

std::wstring CTolvarenKeyboardDevice::GetProfilePath() { return m_profile.GetProfilePath(); }

void CTolvarenKeyboardDevice::SaveProfile() { m_profile.SaveProfile(); }

int CTolvarenKeyboardDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    ApplyProfileLighting();
    m_systemSettings = m_profile.GetSystemStages();
    return 1;
}

int CTolvarenKeyboardDevice::RestoreDefaultProfile()
{
    UpdateProfilePaths();
    // Without a default entry a restore would leave the user's profile empty: nothing changes.
    if (!HasDefaultProfileEntry(GetDefaultProfilePath())) return 0;
    m_profile.LoadProfile(GetDefaultProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    ApplyProfileLighting();
    m_systemSettings = m_profile.GetSystemStages();
    SaveProfile();
    RefreshSettingsUI();
    return 1;
}

int CTolvarenKeyboardDevice::ApplyProfileLighting()
{
    m_lightInfo = m_profile.GetLightInfo();
    m_audioLightInfo = m_profile.GetAudioLightInfo();

    const uint8_t modeBefore = m_lightState.bytes[DeviceLightState::kMode];
    // Direction and KWPB mode stay as the light state has them.
    StoreLightInState();
    if (m_lightInfo.mode != modeBefore || m_lightInfo.mode == kCustomColourMode) PrepareLightMode(m_lightInfo.mode, false);

    RestartKeyLightStates(m_profile.GetLightList());
    // The sweep line starts every key from the first hue.
    if (m_lightInfo.mode == kSweepLineMode) std::memset(m_hueOffsets, 0, sizeof(m_hueOffsets));
    m_effectPhase = 0;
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

void CTolvarenKeyboardDevice::StoreLightInState()
{
    uint8_t* state = m_lightState.bytes;
    state[DeviceLightState::kMode] = m_lightInfo.mode;
    state[DeviceLightState::kBrightness] = m_lightInfo.brightness;
    state[DeviceLightState::kSpeed] = m_lightInfo.speed;
    state[DeviceLightState::kMultiColor] = m_lightInfo.multiColor;
    state[DeviceLightState::kRed] = m_lightInfo.red;
    state[DeviceLightState::kGreen] = m_lightInfo.green;
    state[DeviceLightState::kBlue] = m_lightInfo.blue;
    state[DeviceLightState::kCustomGroup] = m_lightInfo.customGroup;
}

void CTolvarenKeyboardDevice::LoadNameLists()
{
    NameListSources sources;
    sources.userDataFolder = GetUserDataFolder();
    sources.defaultDataFolder = GetDefaultDataFolder();
    sources.lightListIndex = m_lightListIndex;
    sources.macroListFile = L"macro.config";
    LoadDeviceNameLists(sources, m_names);
}

void CTolvarenKeyboardDevice::ResetStaleMacroKeys()
{
    LoadNameLists();
    const size_t macroCount = m_names.macroNames.size();
    bool changed = false;
    for (KeyAssignmentEntry& entry : m_keyTable) {
        const KeyFunction& current = entry.current;
        if ((current.type == kMacroType || current.type == kRepeatedMacroType) && current.code >= macroCount) {
            entry.current = entry.defaultFunction;
            changed = true;
        }
    }
    if (!changed) return;
    SetKeyAssignments(m_keyTable);
    FillKeySetList();
}

void CTolvarenKeyboardDevice::SetKeyAssignments(std::vector<KeyAssignmentEntry> keys)
{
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
    m_profile.SetKeyList(m_keyTable);
}
