// The exchanges, profile glue, panels and notification channel of the mouse pad and headset pages.
#include "devices/PadHeadsetPage.h"

#include "devices/ConfiguredWrite.h"
#include "devices/LightPanelView.h"
#include "devices/LightSettingsBlock.h"
#include "devices/PageButtonBinding.h"
#include "devices/ProfileLightState.h"
#include "link/DebugOutput.h"
#include "link/PrivateMessages.h"
#include "panels/DeviceProfileUI.h"
#include "panels/DeviceTabTimers.h"
#include "panels/LightControlUI.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kProfileOptionTab = 2;

}  // namespace

CPadHeadsetPage::CPadHeadsetPage(int deviceKind, PadLightEngine::Family family)
    : CDevicePage({deviceKind, -1, false, kPadHeadsetResyncMs}), m_lighting(*this, m_lightState, family)
{
    SetDeviceKind(deviceKind, GetDeviceSubKind());
}

CPadHeadsetPage::~CPadHeadsetPage()
{
    // A read under way on the channel's worker may ask the page's link test: it ends first.
    m_commandChannel.StopWorker();
    // The threads end before the state they use goes away.
    StopLightThread();
    StopSyncThreads();
}

bool CPadHeadsetPage::BindPage(const wchar_t* containerName)
{
    if (m_deviceXml.empty()) {
        // No picture: the base empties the key and light lists.
        CTolvarenUSBDevice::InitDevicePage();
        return false;
    }
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(FindSubControl(containerName));
    if (container == nullptr) return false;
    for (int i = 0; i < container->GetCount(); ++i) {
        DuiLib::CControlUI* button = container->GetItemAt(i);
        if (IsDeviceKeyButton(button)) BindKeyAndLightButton(button, m_keyButtons, m_lightButtons);
    }
    if (m_selectPanel == nullptr) m_selectPanel = container;

    if (CDeviceProfileUI* profiles = BindProfilePanel()) profiles->SelectOptionTab(kProfileOptionTab);
    BindLightPanel(m_lists.modeNames, m_lists.modeVisible);
    return true;
}

void CPadHeadsetPage::ShowLightInPanel() { ::ShowLightInPanel(GetLightPanel(), m_lightInfo, m_audioLightInfo); }

// Profile glue.

int CPadHeadsetPage::ApplyProfileLighting()
{
    m_lightInfo = Store().GetLightInfo();
    BoundProfileLight(m_lightInfo, m_lists.modeValues);
    TakeProfileLight(m_lightState, m_lightInfo);
    ReloadProfileLightEffects();
    // A new mode may stream frames where the old one did not: the idle light thread looks again at once.
    m_lighting.WakeLightThread();
    return 1;
}

void CPadHeadsetPage::KeepProfileLightAsTaken(const Json::Value& read)
{
    Store().SetLightInfo(m_lightInfo);
    if (Store().CurrentEntryValue() != read) SaveProfile();
}

void CPadHeadsetPage::LoadNameLists()
{
    LoadPageNameLists(m_lists, L"obrec_macro.config");
}

void CPadHeadsetPage::MarkPressedKeys() { m_lighting.engine.MarkPressedKeys(); }

// Exchanges.

SettingsBlockReadPlan CPadHeadsetPage::SettingsBlockPlan() const
{
    SettingsBlockReadPlan plan;
    plan.size = kLightBlockReadSize;
    plan.stride = kLightBlockReadStride;
    return plan;
}

int CPadHeadsetPage::TakeSettingsBlock(const SettingsBlockAnswers& answers, int* profile)
{
    m_commandChannel.SetSyncLighting(false);
    m_previousLightState = m_lightState;
    if (!answers.asked) return 0;
    // A resync means the device changed its blocks (its current profile at least): the kept one is stale.
    m_connectReads.MarkUnread(DeviceBlock::SettingsBlock);
    if (!answers.read || answers.block.size() != kLightBlockReadSize) return 0;
    uint8_t block[kLightBlockReadSize] = {};
    std::memcpy(block, answers.block.data(), sizeof(block));
    block[DeviceLightState::kProfile] = answers.index;
    DecodeLightSettingsBlock(block, m_lists.modeValues, m_lightState);
    // The read and the write addresses meet only at profile 0, where byte 0 is the index just read.
    if (answers.address == 0) KeepDeviceBlock(block, answers.address);
    if (profile != nullptr) *profile = answers.index;
    return 1;
}

void CPadHeadsetPage::KeepDeviceBlock(const uint8_t* block, uint32_t address)
{
    std::memcpy(m_deviceBlock, block, kLightBlockSize);
    m_deviceBlockAddress = address;
    m_connectReads.MarkRead(DeviceBlock::SettingsBlock);
}

bool CPadHeadsetPage::ReadBlockBeforeWrite(uint32_t address)
{
    uint8_t block[kLightBlockSize] = {};
    if (m_commandChannel.ReadProfileBlock(block, sizeof(block), address) != kCommandSuccess) return false;
    KeepDeviceBlock(block, address);
    return true;
}

int CPadHeadsetPage::WriteSettingsBlock(int profileIndex, int, int, int, int)
{
    DeviceCommandChannel& channel = m_commandChannel;
    if (profileIndex < 0 || profileIndex > 0xFF || !channel.IsConnected()) return 0;
    const uint32_t address = static_cast<uint32_t>(profileIndex) * kLightBlockWriteStride;
    const bool kept = m_connectReads.WasRead(DeviceBlock::SettingsBlock) && m_deviceBlockAddress == address;
    if (!kept && !ReadBlockBeforeWrite(address)) {
        DebugOutput(L"light settings not written: the device's settings block could not be read\n");
        return 0;
    }
    uint8_t block[kLightBlockSize];
    std::memcpy(block, m_deviceBlock, sizeof(block));
    EncodeLightSettingsBlock(m_lightState, m_lists.modeValues, block);
    block[DeviceLightState::kDirection] = m_lightInfo.direction != 0 ? 1 : 0;
    if (WriteInConfiguration(channel, [&] { return channel.WriteProfileBlock(block, sizeof(block), address); })) {
        std::memcpy(m_deviceBlock, block, sizeof(block));
        return 1;
    }
    DebugOutput(L"light settings not written: the device did not take the settings block\n");
    return 0;
}

void CPadHeadsetPage::QueryPowerStatus() { ReadPowerStatus(); }

DeviceRead CPadHeadsetPage::ReadForPowerStatus() { return StatusReportRead(false); }

void CPadHeadsetPage::ReadPowerStatus() { ReadAndApplyNow(ReadForPowerStatus()); }

void CPadHeadsetPage::OnResync() { ReadAndApplyNow(ReadForResync()); }

DeviceRead CPadHeadsetPage::ReadForResync()
{
    return SettingsBlockRead([this](const SettingsBlockAnswers& answers) {
        int profile = 0;
        // Only a profile index the device gave is reported.
        if (TakeSettingsBlock(answers, &profile) == 1 && m_mainWindow != nullptr)
            ::SendMessageW(m_mainWindow, UIMSG_PROFILE_RESYNCED, static_cast<WPARAM>(profile), 0);
    });
}

// Notification channel.

void CPadHeadsetPage::OpenNotifyChannel(const ChannelPath& channel)
{
    if (!m_sync.IsOpen(NotifySide::Wired)) m_sync.Open(NotifySide::Wired, channel.path);
}

void CPadHeadsetPage::CloseNotifyChannel(int) { m_sync.Close(NotifySide::Wired); }

void CPadHeadsetPage::OnNotifyCode(NotifySide side, uint16_t code)
{
    if (code != kResyncCode) return;
    DebugOutput(L"接收到自动添加设备的同步信息要求");
    m_sync.PostRequest(side, kResyncRequest, code);
}
