// CMainWnd in the notification area: the tray icon's clicks, the tray menu and hiding the window to the
// tray. The icon itself is added once the window has started (AddTrayIcon) and removed by OnDestroy;
// "exit" is routed by OnMenuClick.
#include "app/MainWnd.h"

#include "app/MenuRecords.h"
#include "link/PrivateMessages.h"
#include "app/TrayMenuLayout.h"
#include "app/TrayMenuPlacement.h"
#include "app/devicepages/DevicePages.h"
#include "app/log/AppLog.h"
#include "link/device/TolvarenUSBDevice.h"

using namespace DuiLib;

void CMainWnd::OnTrayIconMessage(LPARAM mouseMessage)
{
    if (mouseMessage == WM_RBUTTONUP) {
        // The menu opens once the shell has finished its own handling of the click.
        ::SetTimer(m_hWnd, TIMER_SHOW_TRAY_MENU, kShowTrayMenuDelayMs, nullptr);
        return;
    }
    if (mouseMessage != WM_LBUTTONUP)
        return;

    const bool none = CountConnectedDevices() == 0;
    if (none)
        WriteLog("UIMSG_TRAYICON Message processing  No device link");
    ShowNoDeviceView(none);

    const bool shown = ::IsWindowVisible(m_hWnd) && !::IsIconic(m_hWnd);
    CloseHelperWindows();
    if (shown) {
        ::ShowWindow(m_hWnd, SW_HIDE);
        MarkPagesInBackground(1);
        return;
    }
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Briefly topmost, so the window comes to the front without staying above everything.
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Sleep(10);
    ::SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    MarkPagesInBackground(0);
    if (CControlUI* root = m_pm.GetRoot())
        root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::ShowTrayMenu()
{
    // One tray menu at a time: a new opening replaces the previous one.
    delete m_pTrayMenu;
    m_pTrayMenu = new CMenuWnd();
    POINT anchor = {};
    ::GetCursorPos(&anchor);
    DWORD alignment = eMenuAlignment_Left | eMenuAlignment_Top;
    PlaceMenuNearTray(anchor, alignment);
    m_pTrayMenu->Init(nullptr, TrayMenuLayout::Choose(L"menu.xml"), anchor, &m_pm, nullptr, alignment);
    MenuRecords::StampMenu(m_pTrayMenu);
}

void CMainWnd::PlaceMenuNearTray(POINT& anchor, DWORD& alignment)
{
    TrayMenuPlacement::AwayFromTaskbar(TrayMenuPlacement::FindTaskbarRect(), anchor, alignment);
}

void CMainWnd::HideToTray()
{
    CloseHelperWindows();
    ::ShowWindow(m_hWnd, SW_HIDE);
    MarkPagesInBackground(1);
    // Takes the focus away from any edit of the hidden window.
    if (m_pSetBtn != nullptr)
        m_pSetBtn->SetFocus();
}

void CMainWnd::MarkPagesInBackground(int background)
{
    // Battery queries pause while the window is hidden; only mice and keyboards report a battery.
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* page : Pages().Pages(family))
            if (page != nullptr)
                page->SetInBackground(background != 0);
}
