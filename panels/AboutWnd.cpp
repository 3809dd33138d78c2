/*
 * Shows a modal about box with the software version. RunAboutWnd creates the window, sets the
 * version text and then blocks in the modal loop until it closes. The version is kept in the
 * window so that a language change can compose the label again.
 */
#include "panels/AboutWnd.h"

#include "link/PrivateMessages.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CAboutWnd, CSecondaryWnd)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CAboutWnd::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CAboutWnd::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CAboutWnd::OnSelectChanged)
DUI_END_MESSAGE_MAP()

LPCTSTR CAboutWnd::GetWindowClassName() const { return _T("AboutWnd"); }

// Nothing is deleted here because the window object lives on the stack of RunAboutWnd.
void CAboutWnd::OnFinalMessage(HWND) {}

CDuiString CAboutWnd::GetSkinFile() { return _T("AboutWnd.xml"); }

void CAboutWnd::InitWindow() { FindCaptionButtons(); }

void CAboutWnd::SetSoftwareVersion(LPCTSTR version)
{
    m_version = version != nullptr ? version : _T("");
    CControlUI* label = m_pm.FindControl(_T("software_ver_label"));
    if (label == nullptr) return;
    // The label shows a composed text, not a text key; a language change composes it again.
    label->SetResourceText(false);
    label->SetText(Translate(_T("software_rev_text")) + m_version);
}

void CAboutWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    if (msg.pSender == m_pCloseBtn)
        Close(0);
    else
        OnCaptionButtonClick(msg.pSender);
}

LRESULT CAboutWnd::HandleCustomMessage(UINT uMsg, WPARAM, LPARAM, BOOL& bHandled)
{
    // Stays FALSE for the language message too, so it is not reported as consumed.
    bHandled = FALSE;
    if (uMsg == UIMSG_LANGUAGE_CHANGED) {
        SetSoftwareVersion(m_version);
        RedrawInNewLanguage();
    }
    return 0;
}

void RunAboutWnd(HWND owner, LPCTSTR version, HWND* openWindow)
{
    CAboutWnd window;
    if (window.Create(owner, _T("  "), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr) return;
    // Must follow Create, as the label is looked up among the window's controls.
    window.SetSoftwareVersion(version);
    window.CenterWindow();
    *openWindow = window.GetHWND();
    window.ShowModal();
    *openWindow = nullptr;
}
