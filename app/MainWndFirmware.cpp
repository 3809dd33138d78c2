// CMainWnd: the firmware-information list, the firmware check of the current device and the update window
// it opens.
#include "app/MainWnd.h"

#include "app/CloseAfterModal.h"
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
            entry.version = page->WiredFirmware().version;
        } else if (tab->IsTabVisible()) {
            entry.version = page->ReceiverFirmware().version;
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
    return page != nullptr && CheckDeviceFirmware(*page, FirmwareAsk::ByUser);
}

bool CMainWnd::CheckDeviceFirmware(CTolvarenUSBDevice& page, FirmwareAsk ask)
{
    using firmware_check::Link;
    const int model = page.GetModelIndex();
    bool offered = false;
    // One window at a time, the cable's first. Each link is judged when its turn comes: while the window
    // before was open, the device may have restarted or the link gone, and then its firmware is unread.
    for (Link link : {Link::Cable, Link::Receiver}) {
        LinkFirmware& firmware = link == Link::Cable ? page.WiredFirmware() : page.ReceiverFirmware();
        if (!firmware_check::IsOutdated(model, link, firmware.version)) continue;
        // Offered once while the link stays plugged in; the user's own check asks again.
        if (firmware.updateOffered && ask == FirmwareAsk::OnArrival) continue;
        if (UpdateUnderWay()) {
            // The update under way comes first; the device is looked at again once it is over.
            m_firmwareCheckDue.insert(model);
            return true;
        }
        firmware.updateOffered = true;
        OpenUpdateWnd(link == Link::Cable ? 1 : 0, model);
        offered = true;
    }
    return offered;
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
    if (!m_firmwareCheckDue.empty() && closeaftermodal::CallRuns()) {
        for (int model : m_firmwareCheckDue)
            WriteLogFormat("Firmware check of model %d waits for the dialog over the window", model);
        ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
        return;
    }
    // A check that meets an update under way puts its device back in the list, which waits for it.
    while (!m_firmwareCheckDue.empty() && !UpdateUnderWay()) {
        const int model = *m_firmwareCheckDue.begin();
        m_firmwareCheckDue.erase(m_firmwareCheckDue.begin());
        for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
            for (CTolvarenUSBDevice* page : Pages().Pages(family))
                if (page != nullptr && page->GetModelIndex() == model && page->CommandChannel().IsConnected())
                    CheckDeviceFirmware(*page, FirmwareAsk::OnArrival);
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
    // The result stays until the user closes it, whatever happens meanwhile: the device leaves to restart on
    // its new firmware, which closes the helper windows and any message box. The window that heard it (the
    // settings window, in its row) is kept. Otherwise the window that asked for the update has closed: the
    // result comes on the update window's result page, which nothing else closes, and which counts as the
    // update window while open, so no other update is offered over it.
    if (end.heard)
        m_settingsHoldUpdateResult = true;
    else
        m_untoldUpdateResult = end.result;
    TellFollowedUpdateResult();
}

void CMainWnd::TellFollowedUpdateResult()
{
    // Opened inside a modal loop, the result would take the place of a question the user is answering, or keep
    // the loop under it from ending: it waits for the loops to end.
    if (m_untoldUpdateResult && closeaftermodal::CallRuns()) {
        ::SetTimer(m_hWnd, TIMER_WATCH_FOLLOWED_UPDATE, kWatchFollowedUpdateMs, nullptr);
        return;
    }
    if (m_untoldUpdateResult) {
        const UpdateRunState result = *m_untoldUpdateResult;
        m_untoldUpdateResult.reset();
        RunUpdateResultWnd(m_hWnd, GetDpi(), result, &m_hUpdateWnd);
    }
    if (!m_firmwareCheckDue.empty()) ::SetTimer(m_hWnd, TIMER_FIRMWARE_CHECK, kFirmwareCheckDelayMs, nullptr);
}
