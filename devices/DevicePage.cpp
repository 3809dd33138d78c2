// The profile glue, connect sequence and notification plumbing every device page shares.
#include "devices/DevicePage.h"

#include "link/DebugOutput.h"
#include "link/DeviceAction.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "link/device/DeviceRead.h"
#include "link/profile/ProfileSaveNotice.h"
#include "macro/MacroFiles.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"

#include <cstring>
#include <memory>
#include <mutex>

CDevicePage::CDevicePage(const NotifySetup& setup)
    : m_notifySetup(setup), m_sync(m_notifyChannel, *this, setup.zeroCodeFromBytes)
{
}

void CDevicePage::OnConnected()
{
    // A device that stops answering part-way gets nothing of the read: the tab reads it again later.
    ReadAndApplyNow(ReadForConnect());
}

DeviceRead CDevicePage::KeyDeviceConnectRead()
{
    struct ConnectAnswers {
        KeyLayoutAnswers layout;
        SettingsBlockAnswers block;
    };
    auto answers = std::make_shared<ConnectAnswers>();
    DeviceCommandChannel* channel = &m_commandChannel;
    const KeyLayoutReadPlan layoutPlan = KeyLayoutPlan();
    const SettingsBlockReadPlan blockPlan = SettingsBlockPlan();
    DeviceRead connect;
    connect.read = [channel, answers, layoutPlan, blockPlan] {
        ReadKeyLayout(*channel, layoutPlan, answers->layout);
        if (CurrentActionWentUnanswered()) return;
        // The key slots of this connect, not of an earlier one.
        SettingsBlockReadPlan plan = blockPlan;
        plan.keySlots = answers->layout.layoutRead ? static_cast<uint16_t>(answers->layout.transferSize / 3u) : 0;
        ReadSettingsBlock(*channel, plan, answers->block);
    };
    connect.apply = [this, answers] {
        TakeKeyLayout(answers->layout);
        // The profile is loaded once per connect, before the block, so that "no entry of its own" is what the
        // file held when the device came.
        LoadProfile();
        TakeSettingsBlock(answers->block, nullptr);
        // A table owed to an earlier connect never reached that device: this one's own table is read.
        DropKeyTableOfGoneConnect();
        SyncKeyTableFromDevice();
        SendOwedKeyTable();
        RefreshSettingsUI();
        StartLightThread();
        NotifyMainWindow(UIMSG_FIRMWARE_INFO_CHANGED, static_cast<WPARAM>(m_modelIndex));
    };
    connect.gone = [this] { DropKeyTableOfGoneConnect(); };
    return connect;
}

namespace {

// From any thread: the main window tells the user with the device's name.
void TellKeyChangeNotWritten(HWND mainWindow, int modelIndex)
{
    if (mainWindow != nullptr)
        ::PostMessageW(mainWindow, UIMSG_DEVICE_WRITE_FAILED, static_cast<WPARAM>(modelIndex), kKeyChangeNotWritten);
}

}  // namespace

bool CDevicePage::OweKeyTableUntilConnected()
{
    const DeviceCommandChannel& channel = m_commandChannel;
    if (!channel.IsConnected() || m_connectReads.WasRead(DeviceBlock::KeyLayout)) return false;
    // Only while the tab's connect read is to come: otherwise nothing would ever write it.
    if (m_deviceOption == nullptr || !m_deviceOption->AwaitsConnectRead()) return false;
    DropKeyTableOfGoneConnect();
    m_keyTableOwedConnect = channel.ConnectNumber();
    return true;
}

bool CDevicePage::KeyTableOwed() const
{
    const DeviceCommandChannel& channel = m_commandChannel;
    return m_keyTableOwedConnect != 0 && m_keyTableOwedConnect == channel.ConnectNumber() && channel.IsConnected();
}

void CDevicePage::DropKeyTableOfGoneConnect()
{
    if (m_keyTableOwedConnect == 0 || KeyTableOwed()) return;
    m_keyTableOwedConnect = 0;
    TellKeyChangeNotWritten(m_mainWindow, m_modelIndex);
}

void CDevicePage::SendOwedKeyTable()
{
    if (!KeyTableOwed()) return;
    m_keyTableOwedConnect = 0;
    // A read that brought no usable key layout leaves nothing to build the table on: the user is told.
    if (!m_connectReads.WasRead(DeviceBlock::KeyLayout)) {
        TellKeyChangeNotWritten(m_mainWindow, m_modelIndex);
        return;
    }
    KeyTableUpload upload = PrepareCurrentKeyTableUpload();
    const HWND mainWindow = m_mainWindow;
    const int modelIndex = m_modelIndex;
    if (!upload.send) {
        // A macro list that could not be used was told with the file's name.
        if (upload.refusal != kRefusedUnusableFile) TellKeyChangeNotWritten(mainWindow, modelIndex);
        return;
    }
    const std::shared_ptr<std::atomic<uint32_t>> writes = m_keyTableWrites;
    const uint32_t writesBefore = writes->load();
    m_commandChannel.PostWrite(
        [writes, writesBefore, send = std::move(upload.send)] {
            // The window wrote the key table itself meanwhile: that table is newer, and this one is not wanted.
            return writes->load() == writesBefore ? send() : kCommandSuccess;
        },
        [mainWindow, modelIndex, sent = m_exitUploadSent](int result) {
            if (result != kCommandSuccess) TellKeyChangeNotWritten(mainWindow, modelIndex);
            else if (sent) sent->store(true);
        });
}

int CDevicePage::RefusalWhileUnread() const
{
    // Sent now, the change would go out over bytes the device has not given yet: the user tries again once the
    // device has been read.
    const bool reading = m_deviceOption != nullptr && m_deviceOption->AwaitsConnectRead();
    return reading ? kRefusedWhileRead : 0;
}

int CDevicePage::RefusalOfWholeChange() const
{
    if (!m_commandChannel.IsConnected()) return 0;
    // Its key table alone would be taken and its settings refused, and the read's apply would then put the
    // device's settings over what the user chose: all of it waits until the device has been read.
    if (m_connectReads.WasRead(DeviceBlock::KeyLayout) && m_connectReads.WasRead(DeviceBlock::SettingsBlock)) return 0;
    return RefusalWhileUnread();
}

bool CDevicePage::SendOwedKeyTableBeforeExit()
{
    if (!KeyTableOwed() || m_deviceOption == nullptr) return true;
    // The upload's outcome, told on the worker.
    auto sent = std::make_shared<std::atomic<bool>>(false);
    m_exitUploadSent = sent;
    m_deviceOption->TakeConnectReadBeforeExit();
    // The apply handed the table to the worker: it goes out before the channel closes.
    constexpr DWORD kExitWriteBoundMs = 60000;
    m_commandChannel.WaitForWorker(kExitWriteBoundMs);
    m_exitUploadSent.reset();
    return sent->load();
}

DeviceRead CDevicePage::SettingsBlockRead(std::function<void(const SettingsBlockAnswers&)> take)
{
    auto answers = std::make_shared<SettingsBlockAnswers>();
    DeviceCommandChannel* channel = &m_commandChannel;
    const SettingsBlockReadPlan plan = SettingsBlockPlan();
    return {[channel, answers, plan] { ReadSettingsBlock(*channel, plan, *answers); },
            [answers, take = std::move(take)] { take(*answers); }};
}

DeviceRead CDevicePage::StatusReportRead(bool linkTestFirst)
{
    auto answers = std::make_shared<StatusAnswers>();
    DeviceCommandChannel* channel = &m_commandChannel;
    return {[channel, answers, linkTestFirst] { ReadStatusReport(*channel, linkTestFirst, *answers); },
            [this, answers] {
                constexpr int kLinkByte = 3;   // 1 on a receiver link
                constexpr int kEventByte = 4;  // what the main window is told
                if (!answers->read) return;
                uint8_t report[sizeof(answers->report)] = {};
                std::memcpy(report, answers->report, sizeof(report));
                report[kLinkByte] = answers->receiverLink ? 1 : 0;
                if (m_powerPanel != nullptr) m_powerPanel->SetPowerReport(report, sizeof(report));
                NotifyMainWindow(UIMSG_DEVICE_STATUS, report[kEventByte]);
            }};
}

void CDevicePage::ReadDeviceInfo(int bank)
{
    KeyLayoutAnswers answers;
    KeyLayoutReadPlan plan = KeyLayoutPlan();
    plan.bank = static_cast<uint32_t>(bank);
    ReadKeyLayout(m_commandChannel, plan, answers);
    TakeKeyLayout(answers);
}

int CDevicePage::ReadProfileBlock(int* profile)
{
    SettingsBlockAnswers answers;
    ReadSettingsBlock(m_commandChannel, SettingsBlockPlan(), answers);
    return TakeSettingsBlock(answers, profile);
}

int CDevicePage::RestoreDefaultProfile()
{
    if (!HasDefaultProfileEntry(GetDefaultProfilePath())) return 0;
    Store().LoadProfile(GetDefaultProfilePath().c_str());
    TakeProfileSettings();
    SaveProfile();
    RefreshSettingsUI();
    return 1;
}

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

bool CDevicePage::SideOfType(int type, NotifySide* side) const
{
    if (type == m_notifySetup.wiredKind) {
        *side = NotifySide::Wired;
        return true;
    }
    if (type == m_notifySetup.receiverKind && type != -1) {
        *side = NotifySide::Receiver;
        return true;
    }
    return false;
}

void CDevicePage::OpenNotifyChannel(const ChannelPath& channel)
{
    NotifySide side;
    if (SideOfType(channel.type, &side)) m_sync.Open(side, channel.path);
}

void CDevicePage::ReopenNotifyChannel(const ChannelPath& channel)
{
    CloseNotifyChannel(channel.type);
    OpenNotifyChannel(channel);
}

void CDevicePage::CloseNotifyChannel(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Close(side);
}

void CDevicePage::StartSyncThread(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Start(side);
}

void CDevicePage::StopSyncThread(int type)
{
    NotifySide side;
    if (SideOfType(type, &side)) m_sync.Stop(side);
}

bool CDevicePage::IsSyncThreadRunning(int type) const
{
    NotifySide side;
    return SideOfType(type, &side) && m_sync.IsRunning(side);
}

void CDevicePage::OnNotifyRequest(int request, uint16_t code)
{
    if (request == kResyncRequest) {
        if (m_deviceOption != nullptr) m_deviceOption->StartResyncTimer(m_notifySetup.resyncDelayMs);
    } else if (request == kProfileRequest) {
        OnProfileNotify(code);
    }
}

void CDevicePage::NotifyMainWindow(UINT message, WPARAM wParam)
{
    if (m_mainWindow != nullptr) OwnMessages::Send(m_mainWindow, message, wParam, 0);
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

int CDevicePage::RefuseUploadOverHeldMacros()
{
    const int key = m_heldKeys.FirstKey();
    std::wstring name = KeyNameOf(key);
    if (name.empty()) name = std::to_wstring(key + 1);
    TellMacroUploadHeldByKey(name);
    return kRefusedUnusableFile;
}
