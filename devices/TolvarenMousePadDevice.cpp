/*
 * Fills the mouse pad's page on connecting: device information is read over the command channel,
 * then the profile is loaded, the panels refreshed and the light thread started. ReadForConnect
 * splits this into a reading step and an applying step that share one InfoAnswers block.
 */
#include "devices/TolvarenMousePadDevice.h"

#include "link/DeviceAction.h"

#include <cstring>
#include <memory>

CTolvarenMousePadDevice::CTolvarenMousePadDevice() : CPadHeadsetPage(kKindMousePad, PadLightEngine::Family::MousePad) {}

void CTolvarenMousePadDevice::BuildDevicePage() { BindPage(L"mousepad_device_key_light"); }

void CTolvarenMousePadDevice::OnConnected() { ReadAndApplyNow(ReadForConnect()); }

DeviceRead CTolvarenMousePadDevice::ReadForConnect()
{
    auto answers = std::make_shared<InfoAnswers>();
    DeviceCommandChannel* channel = &m_commandChannel;
    // The reading step captures only the channel and the answers; the page's own members are left
    // to the second step. The shared pointer keeps the answers alive for both.
    return {[channel, answers] { ReadInfo(*channel, *answers); },
            [this, answers] {
                BeginConnection();
                TakeInfo(*answers);
                LoadProfile();
                RefreshSettingsUI();
                StartLightThread();
            }};
}

void CTolvarenMousePadDevice::ReadDeviceInfo(int)
{
    InfoAnswers answers;
    ReadInfo(m_commandChannel, answers);
    TakeInfo(answers);
}

void CTolvarenMousePadDevice::ReadInfo(DeviceCommandChannel& channel, InfoAnswers& answers)
{
    if (!channel.IsConnected()) return;
    const auto sequence = channel.SequenceLock();
    channel.BeginConfig();
    answers.read = channel.ReadDeviceInfo(answers.info) == kCommandSuccess;
    channel.EndConfig();
}

void CTolvarenMousePadDevice::TakeInfo(const InfoAnswers& answers)
{
    // After a failed read the previous block stays and is not marked as read.
    if (!answers.read) return;
    std::memcpy(m_deviceInfo, answers.info, sizeof(answers.info));
    m_connectReads.MarkRead(DeviceBlock::DeviceInformation);
}

int CTolvarenMousePadDevice::LoadProfile()
{
    UpdateProfilePaths();
    // The paths must be updated first, because GetProfilePath is used here.
    const Json::Value read = m_profile.LoadProfile(m_profile.GetProfilePath().c_str());
    ApplyProfileLighting();
    KeepProfileLightAsTaken(read);
    return 1;
}

void CTolvarenMousePadDevice::RefreshSettingsUI()
{
    LoadNameLists();
    ShowLightInPanel();
}
