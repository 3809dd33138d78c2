#include "devices/TolvarenMousePadDevice.h"

#include "link/DeviceAction.h"

#include <cstring>

CTolvarenMousePadDevice::CTolvarenMousePadDevice() : CPadHeadsetPage(kKindMousePad, PadLightEngine::Family::MousePad) {}

void CTolvarenMousePadDevice::BuildDevicePage() { BindPage(L"mousepad_device_key_light"); }

void CTolvarenMousePadDevice::OnConnected()
{
    BeginConnection();
    ReadDeviceInfo(0);
    if (CurrentActionWentUnanswered()) return;  // the tab reads it again once it answers
    LoadProfile();
    RefreshSettingsUI();
    StartLightThread();
}

void CTolvarenMousePadDevice::ReadDeviceInfo(int)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected()) return;
    channel.BeginConfig();
    uint8_t info[kDeviceInfoBlockSize] = {};
    if (channel.ReadDeviceInfo(info) == kCommandSuccess) {
        std::memcpy(m_deviceInfo, info, sizeof(info));
        m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
    }
    channel.EndConfig();
}

int CTolvarenMousePadDevice::LoadProfile()
{
    UpdateProfilePaths();
    m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    ApplyProfileLighting();
    return 1;
}

void CTolvarenMousePadDevice::RefreshSettingsUI()
{
    LoadNameLists();
    ShowLightInPanel();
}
