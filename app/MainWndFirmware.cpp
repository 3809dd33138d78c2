// CMainWnd: the firmware-information list, the firmware check of the current device and the update window
// it opens.
#include "app/MainWnd.h"

#include "app/devicepages/DevicePages.h"
#include "app/KeyPages.h"
#include "app/PagePanels.h"
#include "app/RegisteredMessages.h"
#include "app/about/AboutControlUI.h"
#include "app/firmware/FirmwareCheck.h"
#include "app/log/AppLog.h"
#include "link/InstalledVersion.h"
#include "link/PrivateMessages.h"
#include "link/ModelTables.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/FirmwareVersionText.h"
#include "panels/MsgWnd.h"
#include "panels/UpdateWnd.h"

using namespace DuiLib;

const FirmwareInfoEntry& CMainWnd::CollectFirmwareInfo()
{
    if (m_firmwareInfo.size() < static_cast<size_t>(kFirmwareInfoCount))
        m_firmwareInfo.resize(kFirmwareInfoCount, FirmwareInfoEntry{});
    for (int row = 0; row < kFirmwareInfoCount; ++row) {
        FirmwareInfoEntry& entry = m_firmwareInfo[static_cast<size_t>(row)];
        const int version = entry.version;
        entry = FirmwareInfoTable[row];
        entry.version = version;
    }
    DevicePages& pages = Pages();
    for (int i = 0; i < pages.TabCount(); ++i) {
        CDeviceOptionUI* tab = pages.TabAt(i);
        CTolvarenUSBDevice* page = tab != nullptr ? tab->GetDevice() : nullptr;
        if (page == nullptr) continue;
        const DeviceInterfaceInfo wired = page->GetWiredInterface();
        const int row = DevicePages::FindModelRow(wired.vendorId, wired.productId, wired.deviceKind,
                                                  wired.subKind, wired.modelIndex);
        if (row < 0 || row >= kModelCount) break;
        FirmwareInfoEntry& entry = m_firmwareInfo[static_cast<size_t>(row)];
        DeviceCommandChannel& channel = page->CommandChannel();
        if (!channel.IsConnected()) {
            entry.version = 0;
        } else if (!channel.IsReceiverLink()) {
            entry.version = page->GetWiredVersion();
        } else if (tab->IsTabVisible()) {
            entry.version = page->GetReceiverVersion();
            entry.secondNumber = -1;
        }
    }
    FirmwareInfoEntry& application = m_firmwareInfo[kApplicationFirmwareRow];
    application.version = ReadInstalledVersion();
    return application;
}

void CMainWnd::ShowFirmwareInfo(int modelIndex)
{
    CollectFirmwareInfo();
    if (modelIndex < 0 || modelIndex >= kModelCount) return;
    CTolvarenUSBDevice* page = Pages().GetDeviceById(modelIndex);
    if (page == nullptr) return;
    if (auto* about = FindPagePanel<CAboutControlUI>(page)) {
        // The page's own link, known without asking the device again on this thread.
        const bool receiver = page->CommandChannel().IsReceiverLink();
        about->ShowDongleVersion(receiver);
        about->ShowFirmwareVersion(!receiver);
        const FirmwareInfoEntry& entry = m_firmwareInfo[static_cast<size_t>(modelIndex)];
        const CDuiString version = FirmwareVersionText(entry.version);
        about->SetFirmwareVersionText(version);
        about->SetDongleVersionText(version);
        about->SetCurrentVersionText(version);
        about->SetDeviceNameText(entry.textKey);
    }
    if (AsKeyboardPage(page) != nullptr || AsMousePage(page) != nullptr)
        if (auto* keys = FindPagePanel<CKeySetControlUI>(page)) keys->SetMacroPlaceholderLanguage(GetLanguageIndex());
}

void CMainWnd::PrepareAboutPanels()
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : Pages().Pages(family))
            if (auto* about = page != nullptr ? FindPagePanel<CAboutControlUI>(page) : nullptr) {
                about->SetDeviceImage(page->GetModelIndex());
                about->InitAutoStartCheck();
            }
}

void CMainWnd::RefreshAboutPanels()
{
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : Pages().Pages(family))
            if (page != nullptr && page->CommandChannel().IsConnected()) ShowFirmwareInfo(page->GetModelIndex());
}

bool CMainWnd::CheckFirmwareUpdate()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    return page != nullptr && CheckDeviceFirmware(*page);
}

bool CMainWnd::CheckDeviceFirmware(CTolvarenUSBDevice& page)
{
    const int model = page.GetModelIndex();
    const auto links = firmware_check::OutdatedLinks(model, page.GetWiredVersion(), page.GetReceiverVersion());
    // One window at a time: the receiver's opens once the cable's has been closed.
    for (firmware_check::Link link : links) OpenUpdateWnd(link == firmware_check::Link::Cable ? 1 : 0, model);
    return !links.empty();
}

void CMainWnd::AnnounceFirmware(int modelIndex)
{
    m_firmwareCheckDue.insert(modelIndex);
    ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
}

void CMainWnd::CheckAnnouncedFirmware()
{
    // The device that announced itself is checked, whichever page is shown; once, so that its tab does not
    // ask again on every click. An update under way checks the rest once it is over.
    if (UpdateUnderWay()) {
        for (int model : m_firmwareCheckDue)
            WriteLogFormat("Firmware check of model %d waits for the update under way", model);
        return;
    }
    // The prompt waits while a modal loop runs over the window: opened inside it, the loop under it could not
    // end before the prompt is answered.
    if (!m_firmwareCheckDue.empty() && CloseAfterModal::LoopRunsOver(m_hWnd)) {
        for (int model : m_firmwareCheckDue)
            WriteLogFormat("Firmware check of model %d waits for the dialog over the window", model);
        ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
        return;
    }
    while (!m_firmwareCheckDue.empty()) {
        const int model = *m_firmwareCheckDue.begin();
        m_firmwareCheckDue.erase(m_firmwareCheckDue.begin());
        for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
            for (CTolvarenUSBDevice* page : Pages().Pages(family))
                if (page != nullptr && page->GetModelIndex() == model && page->CommandChannel().IsConnected())
                    CheckDeviceFirmware(*page);
    }
}

void CMainWnd::OpenUpdateWnd(int cable, int modelIndex)
{
    RunUpdateWindow(m_hWnd, FirmwareUpdateTarget{modelIndex, cable}, UpdateRunFollow{});
}

UpdateRunState CMainWnd::RunUpdateWindow(HWND owner, const FirmwareUpdateTarget& target, const UpdateRunFollow& follow)
{
    if (UpdateUnderWay()) return UpdateRunState::NotStarted;
    HANDLE stillRunning = nullptr;
    const UpdateRunState state = RunUpdateWnd(owner, GetDpi(), target, &m_hUpdateWnd, follow, &stillRunning);
    // Closed while its updater runs, the run is followed on here, whoever opened the window.
    if (stillRunning != nullptr) {
        FollowUpdater(stillRunning, follow);
        return state;
    }
    if (!m_firmwareCheckDue.empty()) ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
    return state;
}

void CMainWnd::ForwardUpdateStatus(WPARAM code, LPARAM value)
{
    // Any program can post this message; it means something only while an update is under way, and only
    // with one of the updater's codes.
    if (!IsUpdateStatusCode(code)) return;
    if (m_hUpdateWnd != nullptr && ::IsWindow(m_hUpdateWnd))
        ::PostMessageW(m_hUpdateWnd, UWM_UPDATE_STATUS, code, value);
    if (const auto end = m_followedUpdate.OnStatus(code, value)) EndFollowedUpdate(*end);
}

void CMainWnd::FollowUpdater(HANDLE updater, const UpdateRunFollow& opener)
{
    m_followedUpdate.Follow(updater, opener);
    ::SetTimer(m_hWnd, TIMER_WATCH_FOLLOWED_UPDATE, kWatchFollowedUpdateMs, nullptr);
}

void CMainWnd::WatchFollowedUpdate()
{
    if (m_untoldUpdateResult) {
        TellFollowedUpdateResult();
        return;
    }
    if (const auto end = m_followedUpdate.CheckUpdaterEnded())
        EndFollowedUpdate(*end);
    else if (m_followedUpdate.Running())
        ::SetTimer(m_hWnd, TIMER_WATCH_FOLLOWED_UPDATE, kWatchFollowedUpdateMs, nullptr);
}

void CMainWnd::EndFollowedUpdate(const FollowedUpdateRun::End& end)
{
    ::KillTimer(m_hWnd, TIMER_WATCH_FOLLOWED_UPDATE);
    // The window that asked for the update has closed meanwhile: the result still reaches the user.
    if (!end.heard) m_untoldUpdateResult = end.result;
    TellFollowedUpdateResult();
}

void CMainWnd::TellFollowedUpdateResult()
{
    // Opened inside a modal loop, the box would take the place of a question the user is answering, or keep
    // the loop under it from ending: it waits for the loops to end.
    if (m_untoldUpdateResult && CloseAfterModal::LoopRunsOver(m_hWnd)) {
        ::SetTimer(m_hWnd, TIMER_WATCH_FOLLOWED_UPDATE, kWatchFollowedUpdateMs, nullptr);
        return;
    }
    if (m_untoldUpdateResult) {
        const UpdateRunState result = *m_untoldUpdateResult;
        m_untoldUpdateResult.reset();
        ShowMessage(result == UpdateRunState::Finished ? _T("message_text_37") : _T("update_failed_text"),
                    MSGWND_CONFIRM, true, true);
    }
    if (!m_firmwareCheckDue.empty()) ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
}
