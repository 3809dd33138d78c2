// The profile glue and notification plumbing every device page shares.
#include "devices/DevicePage.h"

#include "link/DebugOutput.h"
#include "link/profile/ProfileSaveNotice.h"
#include "macro/MacroFiles.h"

#include <mutex>

void CDevicePage::UpdateProfilePaths()
{
    // The default profile is known once the data folder name is; it seeds a missing profile entry.
    SetProfilePaths(Store(), GetUserDataFolder(), m_profileName, m_lightConfigName, GetDefaultProfilePath());
}

std::wstring CDevicePage::GetProfilePath() { return Store().GetProfilePath(); }

void CDevicePage::SaveProfile()
{
    if (!Store().SaveProfile()) DebugOutputFormat(L"profile not saved: %ls\n", Store().GetProfilePath().c_str());
}

void CDevicePage::SetLightListIndex(int index)
{
    CTolvarenUSBDevice::SetLightListIndex(index);
    Store().SetProfileIndex(0);
}

void CDevicePage::SetLightInfo(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3)
{
    CTolvarenUSBDevice::SetLightInfo(w0, w1, w2, w3);
    Store().SetLightInfo(m_lightInfo);
}

void CDevicePage::ReopenNotifyChannel(const ChannelPath& channel)
{
    CloseNotifyChannel(channel.type);
    OpenNotifyChannel(channel);
}

void CDevicePage::ReloadProfileLightEffects()
{
    CBasicProfiledata& store = Store();
    RestartKeyLightStates(store.GetLightList());
    store.LoadLightConfig(store.GetLightConfigPath().c_str());
    std::lock_guard<CriticalSection> hold(m_sequenceLock);
    m_lightSequence = store.GetCustomLightEffect();
    m_sequenceStepCount = static_cast<int>(m_lightSequence.size());
    m_sequenceStep = 0;
}

void CDevicePage::LoadPageNameLists(DeviceNameLists& lists, const wchar_t* macroListFile)
{
    NameListSources sources;
    sources.userDataFolder = GetUserDataFolder();
    sources.defaultDataFolder = GetDefaultDataFolder();
    sources.lightListIndex = m_lightListIndex;
    sources.macroListFile = macroListFile;
    LoadDeviceNameLists(sources, lists);
}

int CDevicePage::RefuseForUnusableMacroList() const
{
    TellUserFileNotUsable(macro_files::ListPath(GetUserDataFolder()));
    return kRefusedUnusableFile;
}
