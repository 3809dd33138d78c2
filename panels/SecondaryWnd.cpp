/*
 * Carries out what the secondary windows have in common. A derived window calls FindCaptionButtons
 * once its controls exist, then passes clicks to OnCaptionButtonClick, which turns them into
 * system commands; these come back through OnSysCommand, where the maximise and restore buttons
 * are switched. Buttons the layout lacks stay null.
 */
#include "panels/SecondaryWnd.h"

#include "link/DebugOutput.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CSecondaryWnd, WindowImplBase)
DUI_END_MESSAGE_MAP()

LRESULT CSecondaryWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&)
{
    // The handled flag stays as it is, so the library's own key processing goes on.
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return ResponseDefaultKeyEvent(wParam);
    return 0;
}

void CSecondaryWnd::SetDPI(int dpi)
{
    if (dpi == m_dpi) return;
    bool supported = false;
    for (int value : {48, 72, 96, 120, 144, 168, 192}) supported = supported || dpi == value;
    // A DPI of 100, for example, matches no value in the list and is replaced by 96.
    if (!supported) {
        DebugOutput(L"SET_WND DPI SET ERROR");
        dpi = 96;
    }
    m_dpi = dpi;
    m_pm.SetDPI(m_dpi);
}

void CSecondaryWnd::FindCaptionButtons()
{
    m_pCloseBtn = m_pm.FindControl(_T("closebtn"));
    m_pMaxBtn = m_pm.FindControl(_T("maxbtn"));
    m_pRestoreBtn = m_pm.FindControl(_T("restorebtn"));
    m_pMinBtn = m_pm.FindControl(_T("minbtn"));
    m_pMenuBtn = m_pm.FindControl(_T("menubtn"));
}

bool CSecondaryWnd::OnCaptionButtonClick(CControlUI* sender)
{
    if (sender == nullptr) return false;
    const CDuiString name = sender->GetName();
    if (name.CompareNoCase(_T("minbtn")) == 0) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (name.CompareNoCase(_T("maxbtn")) == 0) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (name.CompareNoCase(_T("restorebtn")) == 0) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    } else {
        return false;
    }
    return true;
}

LRESULT CSecondaryWnd::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = TRUE;
    // Windows uses the low four bits of wParam itself, so they are masked off: 0xF063 still counts
    // as SC_CLOSE, 0xF060.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        // Ends this window's modal run, never the program's message loop.
        Close(0);
        return 0;
    }
    const BOOL wasZoomed = ::IsZoomed(m_hWnd);
    const LRESULT result = ::DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
    // The state is compared before and after the default handling, so a command that changes
    // nothing leaves the buttons alone. A window that was zoomed and no longer is shows the
    // maximise button again.
    if (::IsZoomed(m_hWnd) != wasZoomed && m_pMaxBtn != nullptr && m_pRestoreBtn != nullptr) {
        m_pMaxBtn->SetVisible(wasZoomed != FALSE);
        m_pRestoreBtn->SetVisible(wasZoomed == FALSE);
    }
    return result;
}

void CSecondaryWnd::RedrawInNewLanguage()
{
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (CControlUI* root = m_pm.GetRoot()) root->NeedUpdate();
    m_pm.NeedUpdate();
}

CDuiString CSecondaryWnd::Translate(LPCTSTR textKey)
{
    LPCTSTR text = CResourceManager::GetInstance()->GetText(textKey);
    return text != nullptr ? text : _T("");
}
