// CMainWnd: routing of window, registered and private messages, the main-window timers, and placement of
// the window for its monitor and DPI.
#include "app/MainWnd.h"

#include "app/CloseAfterModal.h"
#include "app/HookDelivery.h"
#include "app/devicepages/DevicePages.h"
#include "app/lighting/AudioHelperWindow.h"
#include "app/MenuRecords.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/RegisteredMessages.h"
#include "app/log/AppLog.h"
#include "app/StartupPhases.h"
#include "devices/lighting/LightThread.h"
#include "link/DebugOutput.h"
#include "link/DeviceAction.h"
#include "link/ModelTables.h"
#include "panels/DeviceOptionUI.h"
#include "panels/WindowDpi.h"

#include <cstring>

using namespace DuiLib;

namespace {

volatile LONG g_powerEnabled = 1;

const RECT kEmptyRect = {0, 0, 0, 0};

}  // namespace

bool IsPowerEnabled()
{
    return g_powerEnabled != 0;
}

int DpiForMonitorSize(int width, int height)
{
    return (width > 1920 && height > 1200) ? 144 : 96;
}

LRESULT CMainWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // A close waits for the modal calls of the thread; the handler that made one goes on with it.
    if (uMsg == WM_CLOSE && closeaftermodal::Hold(m_hWnd))
        return 0;
    // A device that does not answer costs one exchange's wait per action, not one per exchange.
    DeviceActionScope action;
    const LRESULT result = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    static bool firstPaintMarked = false;
    if (uMsg == WM_PAINT && !firstPaintMarked && ::IsWindowVisible(m_hWnd)) {
        firstPaintMarked = true;
        startupphases::Mark("main window painted");
    }
    return result;
}

LRESULT CMainWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The window is created visible. Before it first shows, the paint manager lays it out (its paint handler
    // on the still hidden window paints nothing), so "windowinit" builds the pages and sizes and centres the
    // window first: the first frame the user sees is complete and in its place.
    if (uMsg == WM_SHOWWINDOW && wParam != FALSE && m_threads[0].stopEvent == nullptr && !m_threadsStopped &&
        GetLayoutError().IsEmpty()) {
        LRESULT ignored = 0;
        m_pm.MessageHandler(WM_PAINT, 0, 0, ignored);
    }
    // The light previews run again at once when the window is shown or restored, not at the idle threads'
    // next look.
    if ((uMsg == WM_SHOWWINDOW && wParam) || (uMsg == WM_SIZE && wParam != SIZE_MINIMIZED)) {
        LightThread::WakeAll();
        for (int i = 0; i < Pages().TabCount(); ++i)
            if (CDeviceOptionUI* tab = Pages().TabAt(i)) tab->ResumeLightFrames();
    }
    // Every way of hiding the window (close button, tray icon, the no-device view's button) ends here.
    if (uMsg == WM_SHOWWINDOW && wParam == FALSE && lParam == 0)
        EndHookedInputOnHide();
    if (uMsg == WM_ACTIVATE) {
        const int active = LOWORD(wParam) == WA_INACTIVE ? 0 : 1;
        m_windowActivated = active;
        m_activeOrHovered = active;
        SetWindowActiveFlag(m_activeOrHovered);
        // Keys typed into another program are never captured for this one.
        if (active == 0)
            EndKeyCaptureIfRunning();
    }
    if (uMsg == WM_MOUSELEAVE) {
        DebugOutput(L"鼠标移出");
        if (!m_windowActivated) {
            m_activeOrHovered = 0;
            SetWindowActiveFlag(m_activeOrHovered);
        }
    }
    if (uMsg == WM_MOUSEHOVER) {
        DebugOutput(L"鼠标移入");
        if (!m_windowActivated) {
            m_activeOrHovered = 1;
            SetWindowActiveFlag(m_activeOrHovered);
        }
    }
    if (uMsg == WM_LBUTTONDOWN) {
        auto* tabs = static_cast<CContainerUI*>(
            m_pm.FindControl(_T("device_select_layout")) != nullptr
                ? m_pm.FindControl(_T("device_select_layout"))->GetInterface(_T("Container"))
                : nullptr);
        if (tabs == nullptr || tabs->GetCount() == 0)
            return 0;
        CloseDropDownsOnClick();
    }
    if (uMsg == WM_RBUTTONDOWN || uMsg == WM_MBUTTONDOWN)
        CloseDropDownsOnClick();
    if (uMsg == WM_MOUSEWHEEL) {
        if (m_pSetBtn != nullptr)
            m_pSetBtn->SetFocus();
        CloseDropDown1(false, kEmptyRect);
        CloseDropDown2(false, kEmptyRect);
        CloseDropDown3(false, kEmptyRect);
        CloseDropDown4(false, kEmptyRect);
    }
    if (uMsg == WM_APPACTIVE && WM_APPACTIVE != 0)
        OnAppActive(wParam, lParam);
    if (uMsg == UWM_UPDATE_STATUS && UWM_UPDATE_STATUS != 0)
        ForwardUpdateStatus(wParam, lParam);
    if (uMsg == UWM_LIGHT_CONTROL_REQUEST && UWM_LIGHT_CONTROL_REQUEST != 0 && wParam == 1) {
        if (lParam == 0 || lParam == 1)
            SetLightControlStatus(static_cast<int>(lParam));
        SetLightControlFlag(m_lightControl);
    }
    if (uMsg == UWM_WORKTOOL_QUERY && UWM_WORKTOOL_QUERY != 0)
        SendModelTableToWorkTool();
    if (uMsg == WM_DESTROY) {
        DebugOutput(L"退出测试");
        StopThreads();
        // Before the pages close their channels: a key change saved while a device was being read goes to it.
        SendOwedKeyTablesBeforeExit();
        PostQuitMessage(0);
        bHandled = TRUE;
        return 0;
    }
    if (uMsg == WM_POWERBROADCAST) {
        if (wParam == PBT_APMRESUMEAUTOMATIC) {
            InterlockedExchange(&g_powerEnabled, 1);
            SetLightControlFlag(m_lightControl);
        } else if (wParam == PBT_APMSUSPEND) {
            InterlockedExchange(&g_powerEnabled, 0);
            SetLightControlFlag(0);
        }
    }
    if (!IsPowerEnabled())
        return 0;

    if (RouteHookOrGameMessage(uMsg, wParam, lParam))
        return 0;
    RoutePrivateMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled)
        return 0;
    bHandled = FALSE;
    return 0;
}

void CMainWnd::CloseDropDownsOnClick()
{
    if (m_outsideRateList == 1)
        CloseDropDown1(false, kEmptyRect);
    if (m_outsideStabilizationList == 1)
        CloseDropDown2(false, kEmptyRect);
    if (m_outsideLodList == 1)
        CloseDropDown3(false, kEmptyRect);
    if (m_outsideSleepList == 1)
        CloseDropDown4(false, kEmptyRect);
    if (m_outsideLanguageList == 1)
        ShowLanguageList(false, kEmptyRect);
}

void CMainWnd::OnAppActive(WPARAM wParam, LPARAM lParam)
{
    DebugOutputFormat(L"软件标示 %d，%xd%xd", WM_APPACTIVE, static_cast<unsigned>(wParam),
                      static_cast<unsigned>(lParam));
    WriteLog("WM_APPACTIVE");
    // A window hidden to the tray comes back as well.
    if (!::IsWindowVisible(m_hWnd))
        ::ShowWindow(m_hWnd, SW_SHOW);
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Sleep(10);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Hook messages carry a pointer to the hook's event record; they are acted on only while the program's own
// hook delivers that record. Returns true when the message was one of the hook or game messages.
bool CMainWnd::RouteHookOrGameMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    using Handler = void (CMainWnd::*)(WPARAM, LPARAM);
    struct HookRoute {
        UINT message;
        Handler handler;
    };
    const HookRoute hookRoutes[] = {
        {WM_HOOK_KEY_SINGLEKEY_MSG, &CMainWnd::OnHookSingleKey},
        {WM_HOOK_KEY_HITKEY_MSG, nullptr},
        {WM_HOOK_KEY_KBMACRO_MSG, &CMainWnd::OnHookKeyMacro},
        {WM_HOOK_KEY_KBMACROLATER_MSG, &CMainWnd::OnHookKeyMacroLater},
        {WM_HOOK_KEY_KBMACROPREVIOUS_MSG, &CMainWnd::OnHookKeyMacroPrevious},
        {WM_HOOK_KEY_KBMACROSINGLE_MSG, &CMainWnd::OnHookKeyMacroSingle},
        {WM_HOOK_KEY_MSMACRO_MSG, &CMainWnd::OnHookMouseMacro},
        {WM_HOOK_KEY_MSMACROLATER_MSG, &CMainWnd::OnHookMouseMacroLater},
        {WM_HOOK_KEY_MSMACROPREVIOUS_MSG, &CMainWnd::OnHookMouseMacroPrevious},
        {WM_HOOK_KEY_MSMACROSINGLE_MSG, &CMainWnd::OnHookMouseMacroSingle},
    };
    for (const HookRoute& route : hookRoutes) {
        if (route.message == 0 || uMsg != route.message)
            continue;
        if (route.handler == nullptr || !HookDelivery::Accept(lParam))
            return true;
        if (uMsg == WM_HOOK_KEY_MSMACRO_MSG)
            DebugOutput(L"WM_HOOK_KEY_MSMACRO");
        (this->*route.handler)(wParam, lParam);
        return true;
    }
    const UINT gameMessages[] = {WM_GAME_START, WM_GAME_END, WM_GAME_KILL, WM_GAME_DEATH};
    for (UINT game : gameMessages) {
        if (game != 0 && uMsg == game) {
            OnGameEvent(wParam, lParam);
            return true;
        }
    }
    return false;
}

void CMainWnd::RoutePrivateMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Work no outside program may start: only the program's own senders are honoured.
    if (OwnMessages::IsGated(uMsg) && !OwnMessages::Admit(uMsg, wParam, lParam))
        return;

    switch (uMsg) {
    case WM_COPYDATA: OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam)); break;
    case WM_DISPLAYCHANGE:
        DebugOutput(L"显示器分辨率发生变化");
        m_displayChanged = 1;
        OnDisplayChange();
        break;
    case WM_TIMER: OnTimer(uMsg, wParam, lParam, bHandled); bHandled = FALSE; break;
    case WM_DPICHANGED: OnDpiChanged(wParam, lParam); break;
    case UIMSG_TRAYICON: OnTrayIconMessage(lParam); break;
    case UIMSG_KEY_CAPTURE:
        if (wParam == 1)
            SetKeyCapture(true);
        else if (wParam == 0)
            SetKeyCapture(false);
        break;
    case WM_MENUCLICK: OnMenuClick(wParam, bHandled); break;
    case UIMSG_SHOW_SETTING_PROGRESS:
        if (CControlUI* progress = m_pm.FindControl(_T("setting_progress")))
            progress->SetVisible(true);
        break;
    case UIMSG_LANGUAGE_CHANGED: SwitchLanguage(static_cast<int>(wParam)); break;
    case UIMSG_DEVICE_ARRIVED:
        if (wParam < m_interfaceSlots.size())
            OnDeviceArrived(wParam, lParam);
        break;
    case UIMSG_DEVICE_REMOVED:
        if (wParam < m_interfaceSlots.size())
            OnDeviceRemoved(wParam, lParam);
        break;
    case UIMSG_OPEN_SETTINGS: OpenSetWnd(1); break;
    case UIMSG_CLEAR_UPDATE_BADGE:
        if (auto* setButton = m_pSetBtn)
            setButton->SetForeImage(_T(""));
        break;
    case UIMSG_DEVICE_PRESENCE:
        if (wParam < static_cast<WPARAM>(kModelCount))
            OnDevicePresence(wParam, lParam);
        break;
    case UIMSG_FIRMWARE_INFO_CHANGED:
        if (wParam < static_cast<WPARAM>(kModelCount)) {
            ShowFirmwareInfo(static_cast<int>(wParam));
            AnnounceFirmware(static_cast<int>(wParam));
        }
        break;
    case UIMSG_SHOW_MODIFY_TIP: ShowModifyTip(wParam); break;
    case UIMSG_DEVICE_WRITE_FAILED: OnDeviceWriteFailed(wParam, lParam); break;
    case UIMSG_DEVICE_ANSWERING:
        if (wParam < static_cast<WPARAM>(kModelCount))
            OnDeviceAnswering(wParam, lParam);
        break;
    default: break;
    }
}

void CMainWnd::OnCopyData(HWND sender, const COPYDATASTRUCT* data)
{
    if (data == nullptr || data->cbData == 0 || data->lpData == nullptr)
        return;
    // Spectrum and keyboard records drive the lighting: only the audio-capture helper may send them.
    if (!audiohelper::IsHelper(sender))
        return;
    if (data->dwData == 1) {
        const size_t size = data->cbData < sizeof(m_spectrum) ? data->cbData : sizeof(m_spectrum);
        std::memcpy(m_spectrum, data->lpData, size);
        OnSpectrumData();
    } else if (data->dwData == 2) {
        const size_t size = data->cbData < sizeof(m_keyboardData) ? data->cbData : sizeof(m_keyboardData);
        std::memcpy(m_keyboardData, data->lpData, size);
        OnKeyboardData();
    }
}

void CMainWnd::OnDpiChanged(WPARAM wParam, LPARAM lParam)
{
    if (!ApplyDpiChange(m_hWnd, m_pm, wParam, lParam))
        return;
    CenterWindow();
    DebugOutput(L"界面 DPI 发生变化");
}

void CMainWnd::OnMenuClick(WPARAM wParam, BOOL& bHandled)
{
    bHandled = TRUE;
    if (wParam == 0)
        return;
    MenuCmd record;
    if (!MenuRecords::Take(wParam, record))
        return;
    const CDuiString itemName = record.szName;
    if (itemName == _T("exit")) {
        CloseHelperWindows();
        Close();
        return;
    }
    OnMenuCommand(itemName);
}

LRESULT CMainWnd::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    const UINT_PTR id = wParam;
    switch (id) {
    case TIMER_SHOW_TRAY_MENU:
    case TIMER_APPLY_PROFILE:
    case TIMER_RESTORE_GAME_LIGHT:
    case TIMER_POLL_SETTINGS:
    case TIMER_HIDE_MODIFY_TIP:
    case TIMER_FIRMWARE_CHECK:
    case TIMER_ADD_TRAY_ICON:
    case TIMER_WATCH_FOLLOWED_UPDATE:
    case TIMER_SHOW_HELD_FAILURES: ::KillTimer(m_hWnd, id); break;
    default: return 0;  // DuiLib's own control timers on this window
    }
    switch (id) {
    case TIMER_SHOW_TRAY_MENU: ShowTrayMenu(); break;
    case TIMER_APPLY_PROFILE: ApplySelectedProfile(); break;
    case TIMER_RESTORE_GAME_LIGHT: RestoreGameLight(); break;
    case TIMER_POLL_SETTINGS: PollSettings(); break;
    case TIMER_HIDE_MODIFY_TIP: ShowModifyTip(0); break;
    case TIMER_FIRMWARE_CHECK: CheckAnnouncedFirmware(); break;
    case TIMER_ADD_TRAY_ICON: AddTrayIcon(); break;
    case TIMER_WATCH_FOLLOWED_UPDATE: WatchFollowedUpdate(); break;
    case TIMER_SHOW_HELD_FAILURES: ShowHeldWriteFailures(); break;
    default: break;
    }
    return 0;
}

void CMainWnd::SwitchLanguage(int languageIndex)
{
    // Any program can post the language message: an index outside the language list changes nothing.
    if (!IsListedLanguage(languageIndex))
        return;
    ApplyLanguage(languageIndex);
    RefillPageKeyLists(languageIndex);
    // The title bar's list marks the language now shown, whoever switched it (the list, the settings window or
    // another program), so that picking the other one there is a change again.
    if (m_pLanguageOptionListLayout != nullptr) {
        SelectLanguageItem(languageIndex);
        CDuiString name;
        name.Format(_T("%s%d"), _T("language_option_item_"), languageIndex);
        if (CControlUI* item = m_pm.FindSubControlByName(m_pLanguageOptionListLayout, name))
            SetLanguageOptionText(item->GetText());
    }
    RefreshAboutPanels();
}

void CMainWnd::PollSettings()
{
    const int language = ReadLanguageSetting();
    if (language != m_languageIndex)
        SwitchLanguage(ReadLanguageSetting());

    const int currentModel = CurrentDeviceModelIndex();
    if (currentModel >= 0) {
        m_selectedDeviceIndex = ReadDeviceIndexSetting();
        if (m_selectedDeviceIndex != -1 && m_selectedDeviceIndex != currentModel) {
            CControlUI* tab = FindDeviceOption(m_selectedDeviceIndex);
            const int index = tab != nullptr ? GetDeviceOptionIndex(tab) : -1;
            if (tab != nullptr && tab->IsVisible() && index >= 0)
                ShowDevicePage(index, 1, 1);
            else if (tab != nullptr)
                WriteLogFormat("IvraDeviceIndex  Device not connected  %d n_nDeviceSelectItem %d",
                               m_selectedDeviceIndex, index);
        }
    }
    ::SetTimer(m_hWnd, TIMER_POLL_SETTINGS, kPollSettingsDelayMs, nullptr);
}

void CMainWnd::OnDisplayChange()
{
    PlaceWindow();
}

void CMainWnd::PlaceWindow()
{
    const bool shown = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &monitor);
    m_dpi = DpiForMonitorSize(monitor.rcMonitor.right - monitor.rcMonitor.left,
                              monitor.rcMonitor.bottom - monitor.rcMonitor.top);
    CPaintManagerUI::SetAllDPI(96);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 1200, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CPaintManagerUI::SetAllDPI(m_dpi);
    CenterWindow();
    ::ShowWindow(m_hWnd, shown ? SW_SHOW : SW_HIDE);
}
