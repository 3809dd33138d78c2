// CTrayIcon: one notification-area icon.
#include "Internal.h"

namespace DuiLib {

CTrayIcon::CTrayIcon() : m_bEnabled(false), m_bVisible(false), m_hWnd(NULL), m_uMessage(UIMSG_TRAYICON), m_hIcon(NULL)
{
    // Zeroing also terminates szTip in its last slot, which the bounded copy in CreateTrayIcon
    // relies on.
    ZeroMemory(&m_trayData, sizeof(m_trayData));
}

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

void CTrayIcon::CreateTrayIcon(HWND _RecvHwnd, UINT _IconIDResource, LPCTSTR _ToolTipText, UINT _Message)
{
    if (_RecvHwnd == NULL) return;
    // The old icon must go before m_trayData is refilled, because NIM_DELETE finds it by the hWnd
    // and uID stored there. A NULL window returns earlier and leaves a present icon alone.
    DeleteTrayIcon();
    m_hWnd = _RecvHwnd;
    m_uMessage = _Message == 0 ? UIMSG_TRAYICON : _Message;
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    m_hIcon = ::LoadIconW(inst, MAKEINTRESOURCEW(_IconIDResource));
    if (m_hIcon == NULL) m_hIcon = ::LoadIconW(NULL, MAKEINTRESOURCEW(32512));
    m_trayData.cbSize = NOTIFYICONDATAW_V2_SIZE;
    m_trayData.hWnd = m_hWnd;
    // Window and uID together name the icon to the shell, so later NIM_MODIFY and NIM_DELETE calls
    // need both unchanged.
    m_trayData.uID = _IconIDResource;
    m_trayData.hIcon = m_hIcon;
    m_trayData.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    m_trayData.uCallbackMessage = m_uMessage;
    // A NULL text keeps what szTip already holds, such as a tip set through SetTooltipText before
    // creation.
    if (_ToolTipText) wcsncpy(m_trayData.szTip, _ToolTipText, ARRAYSIZE(m_trayData.szTip) - 1);
    // Without a notification area (no shell running) the icon simply is not shown.
    m_bEnabled = ::Shell_NotifyIconW(NIM_ADD, &m_trayData) != FALSE;
    m_bVisible = m_bEnabled;
    if (!m_bEnabled) detail::Log(_T("tray icon could not be added"));
}

// Clearing m_bEnabled makes a repeated call skip the shell. m_hIcon stays, so GetIcon still
// returns the last handle.
void CTrayIcon::DeleteTrayIcon()
{
    if (m_hWnd != NULL && m_bEnabled) ::Shell_NotifyIconW(NIM_DELETE, &m_trayData);
    m_bEnabled = false;
    m_bVisible = false;
    m_hWnd = NULL;
}

bool CTrayIcon::SetTooltipText(LPCTSTR _ToolTipText)
{
    if (_ToolTipText == NULL) return false;
    wcsncpy(m_trayData.szTip, _ToolTipText, ARRAYSIZE(m_trayData.szTip) - 1);
    m_trayData.szTip[ARRAYSIZE(m_trayData.szTip) - 1] = 0;
    if (!m_bEnabled) return false;
    // With NIF_TIP alone the shell changes the text and leaves icon and callback message as they
    // are.
    m_trayData.uFlags = NIF_TIP;
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_trayData) != FALSE;
}

CDuiString CTrayIcon::GetTooltipText() const { return CDuiString(m_trayData.szTip); }

bool CTrayIcon::SetIcon(HICON _Hicon)
{
    // LoadIconW gives NULL for a missing resource, so the overload taking an ID ends here with the
    // current icon unchanged.
    if (_Hicon == NULL) return false;
    m_hIcon = _Hicon;
    m_trayData.hIcon = _Hicon;
    if (!m_bEnabled) return false;
    m_trayData.uFlags = NIF_ICON;
    return ::Shell_NotifyIconW(NIM_MODIFY, &m_trayData) != FALSE;
}

bool CTrayIcon::SetIcon(UINT _IDResource)
{
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    return SetIcon(::LoadIconW(inst, MAKEINTRESOURCEW(_IDResource)));
}

HICON CTrayIcon::GetIcon() const { return m_hIcon; }

} // namespace DuiLib
