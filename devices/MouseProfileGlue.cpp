// Moving the mouse's settings between its profile file, the page's members and the light engine.
#include "devices/TolvarenMouseDevice.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <mutex>

namespace {

constexpr int kMusicMode = 11;

}  // namespace

void CTolvarenMouseDevice::UpdateProfilePaths()
{
    const std::wstring folder = GetUserDataFolder();
    // The default profile is known once the data folder name is; it seeds a missing profile file.
    m_profile.SetDefaultProfilePath(GetDefaultProfilePath().c_str());
    m_profile.SetProfilePath((folder + m_profileName + L".Json").c_str());
    m_profile.SetLightConfigPath((folder + m_lightConfigName + L".config").c_str());
}

std::wstring CTolvarenMouseDevice::GetProfilePath() { return m_profile.GetProfilePath(); }

void CTolvarenMouseDevice::SaveProfile() { m_profile.SaveProfile(); }

int CTolvarenMouseDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    ApplyProfileLighting();
    m_dpiStages = m_profile.GetDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    return 1;
}

void CTolvarenMouseDevice::RestoreDefaultProfile()
{
    m_profile.LoadProfile(GetDefaultProfilePath().c_str());
    m_keyTable = m_profile.GetKeyList();
    ApplyProfileLighting();
    m_dpiStages = m_profile.GetDpiStages();
    m_systemSettings = m_profile.GetSystemStages();
    SaveProfile();
    RefreshSettingsUI();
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
        ClearKeyLevels();
        m_keyRing[0] = 1;
        (void)kMusicMode;  // the music effect's state is reset by the mouse lighting
    }

    {
        std::lock_guard<CriticalSection> hold(m_keyStateLock);
        m_keyLightStates = m_profile.GetLightList();
    }
    m_profile.LoadLightConfig(m_profile.GetLightConfigPath().c_str());
    {
        std::lock_guard<CriticalSection> hold(m_sequenceLock);
        m_lightSequence = m_profile.GetCustomLightEffect();
        m_sequenceStepCount = static_cast<int>(m_lightSequence.size());
        m_sequenceStep = 0;
    }
    return 1;
}

void CTolvarenMouseDevice::LoadNameLists()
{
    const std::wstring userFolder = GetUserDataFolder();
    const size_t listIndex = m_lightListIndex < 0 ? 0 : static_cast<size_t>(m_lightListIndex);

    const Json::Value macros = ReadJsonFile((userFolder + L"macro.config").c_str());
    m_macroNames.clear();
    const Json::Value& macroInfo = macros.isObject() ? macros["MacroInfo"] : Json::Value::nullSingleton();
    if (macroInfo.isArray())
        for (const Json::Value& macro : macroInfo)
            if (macro.isObject() && macro["MacroName"].isString())
                m_macroNames.push_back(Utf8ToDuiString(macro["MacroName"].asString()));

    const Json::Value modes = ReadJsonFile((GetDefaultDataFolder() + L"default_light.json").c_str());
    const Json::Value& rows = modes.isObject() ? modes["DefaultLightName"] : Json::Value::nullSingleton();
    if (rows.isArray() && listIndex < rows.size() && rows[static_cast<Json::ArrayIndex>(listIndex)].isArray()) {
        m_modeNames.clear();
        m_modeVisible.clear();
        m_modeValues.clear();
        for (const Json::Value& mode : rows[static_cast<Json::ArrayIndex>(listIndex)]) {
            if (!mode.isObject()) continue;
            m_modeNames.push_back(mode["LightName"].isString() ? Utf8ToDuiString(mode["LightName"].asString())
                                                                : std::wstring());
            m_modeVisible.push_back(mode["visible"].isBool() && mode["visible"].asBool() ? 1 : 0);
            m_modeValues.push_back(mode["value"].isNumeric() ? mode["value"].asInt() : 0);
        }
    }

    const Json::Value lights = ReadJsonFile((userFolder + L"obrec_light.config").c_str());
    const Json::Value& groups = lights.isObject() ? lights["LightInfo"] : Json::Value::nullSingleton();
    if (groups.isArray() && listIndex < groups.size() && groups[static_cast<Json::ArrayIndex>(listIndex)].isArray()) {
        m_customLightNames.clear();
        for (const Json::Value& light : groups[static_cast<Json::ArrayIndex>(listIndex)])
            m_customLightNames.push_back(light.isObject() && light["LightName"].isString()
                                             ? Utf8ToDuiString(light["LightName"].asString())
                                             : std::wstring());
    }
}

uint8_t CTolvarenMouseDevice::ModeCodeOf(int position) const
{
    if (position >= 0 && position < static_cast<int>(m_modeValues.size()))
        return static_cast<uint8_t>(m_modeValues[position]);
    return static_cast<uint8_t>(position);
}

uint8_t CTolvarenMouseDevice::ModePositionOf(uint8_t code) const
{
    for (size_t i = 0; i < m_modeValues.size(); ++i)
        if (m_modeValues[i] == code) return static_cast<uint8_t>(i);
    // A code the list does not know stands for itself.
    return code;
}
