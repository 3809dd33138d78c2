// CMainWnd's device discovery and device pages: the discovery thread of slot 0, the arrival and removal
// handlers, the page builders and the device selector, all carried out by DevicePages over the slot lists.
#include "app/MainWnd.h"

#include "app/KeyPages.h"

#include "devices/TolvarenMouseDevice.h"

#include "app/ModifyTipPlacement.h"
#include "app/RegisteredMessages.h"
#include "app/devicepages/DevicePages.h"
#include "app/discovery/DeviceScan.h"
#include "app/log/AppLog.h"
#include "link/PrivateMessages.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MsgWnd.h"

#include <exception>

using DuiLib::CControlUI;

namespace {

constexpr DWORD kScanPauseMs = 100;
constexpr UINT kModifyTipShownMs = 1000;

unsigned __stdcall DeviceScanThread(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    DeviceScanSettings settings;
    settings.mainWindow = GetMainWindowHandle();
    settings.appActiveMessage = WM_APPACTIVE;
    settings.pauseMs = kScanPauseMs;
    // Nothing may unwind out of a thread procedure: discovery ends, the program goes on.
    try {
        return RunDeviceScan(param->owner->DeviceSlots(), param->stopEvent, settings);
    } catch (const std::exception& error) {
        WriteLogFormat("device discovery ended by an exception: %s", error.what());
    } catch (...) {
        WriteLog("device discovery ended by an unknown exception");
    }
    return 1;
}

}  // namespace

DevicePages& CMainWnd::Pages()
{
    if (!m_devicePages) m_devicePages = std::make_unique<DevicePages>(m_deviceSlots, *this);
    return *m_devicePages;
}

ThreadProc CMainWnd::DeviceScanProc()
{
    return DeviceScanThread;
}

void CMainWnd::OnDeviceArrived(WPARAM slot, LPARAM)
{
    Pages().OnDeviceArrived(static_cast<int>(slot));
}

void CMainWnd::OnDeviceRemoved(WPARAM slot, LPARAM)
{
    NoteFailureBoxClosedByProgram();  // the removal closes the open box
    Pages().OnDeviceRemoved(static_cast<int>(slot));
}

void CMainWnd::OnDevicePresence(WPARAM modelIndex, LPARAM linked)
{
    Pages().OnDevicePresence(static_cast<int>(modelIndex), static_cast<int>(linked));
}

void CMainWnd::OnDeviceAnswering(WPARAM modelIndex, LPARAM answering)
{
    const bool wasShown = !m_silentDevices.empty();
    if (answering != 0)
        m_silentDevices.erase(modelIndex);
    else
        m_silentDevices.insert(modelIndex);
    if (answering != 0) {
        if (auto* tab = static_cast<CDeviceOptionUI*>(FindDeviceOption(static_cast<int>(modelIndex))))
            tab->DeviceAnswersAgain();
    }
    if (!m_silentDevices.empty())
        ShowMessageBar(_T("device_not_answering_text"), true);
    else if (wasShown)
        ShowMessageBar(_T(""), false);
}

int CMainWnd::CurrentDeviceModelIndex()
{
    CTolvarenUSBDevice* page = Pages().GetCurrentDevice();
    return page != nullptr ? page->GetModelIndex() : -1;
}

CTolvarenMouseDevice* CMainWnd::CurrentMousePage()
{
    return AsMousePage(GetCurrentDevice());
}

CControlUI* CMainWnd::FindDeviceOption(int modelIndex)
{
    for (int i = 0; i < Pages().TabCount(); ++i) {
        CDeviceOptionUI* tab = Pages().TabAt(i);
        if (tab != nullptr && tab->GetDevice() != nullptr && tab->GetDevice()->GetModelIndex() == modelIndex)
            return tab;
    }
    return nullptr;
}

void CMainWnd::ShowDevicePage(int index, int visible, int select)
{
    // A key capture belongs to the page it started on.
    EndKeyCaptureIfRunning();
    Pages().ShowDevicePage(index, visible != 0, select != 0);
}

int CMainWnd::CountConnectedDevices()
{
    int first = -1;
    int count = 0;
    Pages().CountConnectedDevices(first, count);
    return count;
}

void CMainWnd::CreateKeyboardPage(int row, int subKind) { Pages().CreateKeyboardPage(row, subKind); }
void CMainWnd::CreateMousePage(int row, int subKind) { Pages().CreateMousePage(row, subKind); }
void CMainWnd::CreateMousePadPage(int row, int subKind) { Pages().CreateMousePadPage(row, subKind); }
void CMainWnd::CreateHeadsetPage(int row, int subKind) { Pages().CreateHeadsetPage(row, subKind); }
void CMainWnd::DestroyKeyboardPage(int row, int subKind) { Pages().DestroyPage(PageFamily::Keyboard, row, subKind); }
void CMainWnd::DestroyMousePage(int row, int subKind) { Pages().DestroyPage(PageFamily::Mouse, row, subKind); }
void CMainWnd::DestroyMousePadPage(int row, int subKind) { Pages().DestroyPage(PageFamily::MousePad, row, subKind); }
void CMainWnd::DestroyHeadsetPage(int row, int subKind) { Pages().DestroyPage(PageFamily::Headset, row, subKind); }

int CMainWnd::FindInterfaceRow(int vendorId, int productId, int kind, int subKind, int modelIndex)
{
    return DeviceSlotLists::FindInterfaceRow(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId),
                                             static_cast<uint16_t>(kind), static_cast<uint16_t>(subKind),
                                             static_cast<uint16_t>(modelIndex));
}

// ---- what the device pages need of the main window ----

HWND CMainWnd::MainWindowHandle()
{
    return m_hWnd;
}

DuiLib::CPaintManagerUI& CMainWnd::PaintManager()
{
    return m_pm;
}

DuiLib::IDialogBuilderCallback* CMainWnd::BuilderCallback()
{
    return this;
}

bool CMainWnd::IsKeySaveIdle()
{
    return m_keySaveIdle;
}

void CMainWnd::EndKeyCapture()
{
    SetKeyCapture(false);
    if (m_macroRecording) OnStopRecordClick();
    EnableKeySaveButtons(1, 1);
}

HWND CMainWnd::SettingsWindowToClose()
{
    // Asked for to close it. While an update is under way the settings window stays: the update window may
    // sit over it and would close with it in the middle of writing firmware, and its rows wait for the run.
    // Once a row tells how a run ended that the user saw nowhere else, the window stays until the user closes it.
    return UpdateUnderWay() || m_settingsHoldUpdateResult ? nullptr : m_hSetWnd;
}

HWND CMainWnd::MessageBoxWindow()
{
    CMsgWnd* box = CMsgWnd::Current();
    return box != nullptr ? box->GetHWND() : nullptr;
}

void CMainWnd::ShowDeviceSwitchControls(int show)
{
    // The device-settings view: the power and link switches with the button that leaves it.
    for (LPCTSTR name : {_T("device_power_switch"), _T("device_switch"), _T("returnbtn")})
        if (DuiLib::CControlUI* control = m_pm.FindControl(name))
            control->SetVisible(show != 0);
}

int CMainWnd::GetDeviceOptionIndex(CControlUI* option)
{
    CControlUI* layout = m_pm.FindControl(_T("device_select_layout"));
    auto* tabs = layout != nullptr ? static_cast<DuiLib::CContainerUI*>(layout->GetInterface(_T("Container"))) : nullptr;
    return tabs != nullptr && option != nullptr ? tabs->GetItemIndex(option) : -1;
}

void CMainWnd::ShowModifyTip(WPARAM show)
{
    CControlUI* row = m_pm.FindControl(_T("modify_tip_layout"));
    CControlUI* tip = m_pm.FindControl(_T("modify_tip"));
    if (row == nullptr || tip == nullptr) return;
    row->SetVisible(show != 0);
    if (show == 0) return;
    const int left = ModifyTipLeftPadding(GetLanguageIndex(), row->GetFixedWidth(), tip->GetFixedWidth());
    tip->SetPadding(RECT{left, 0, 0, 0});
    ::SetTimer(m_hWnd, TIMER_HIDE_MODIFY_TIP, kModifyTipShownMs, nullptr);
}
