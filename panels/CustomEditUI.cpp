/*
 * Turns UI events into clicks, hover state and the opening of a native edit window. DoEvent sorts
 * the events, and OpenOrSelect either creates the window or, when one is open, selects its text
 * again. m_window is the link between the two objects: it is set here, and cleared by the window's
 * OnFinalMessage or by this destructor, whichever comes first.
 */
#include "panels/CustomEditUI.h"

#include "panels/CustomEditWnd.h"

using namespace DuiLib;

CControlUI* CCustomEditUI::CreateControl()
{
    return new CCustomEditUI;
}

CCustomEditUI::~CCustomEditUI()
{
    // The link is cut on both sides before the window is destroyed, so OnFinalMessage finds no
    // owner and leaves this half-destroyed control alone. It then skips RemoveNativeWindow too,
    // which is why that is called here. DestroyWindow ends in OnFinalMessage, which deletes the
    // object; the plain delete is for a window that no longer exists.
    if (m_window == nullptr) return;
    CCustomEditWnd* window = m_window;
    m_window = nullptr;
    window->Detach();
    if (m_pManager != nullptr) m_pManager->RemoveNativeWindow(window->GetHWND());
    if (::IsWindow(window->GetHWND())) ::DestroyWindow(window->GetHWND());
    else delete window;
}

LPCTSTR CCustomEditUI::GetClass() const
{
    return _T("CCustomEditUI");
}

HWND CCustomEditUI::GetNativeWindow() const
{
    return m_window != nullptr ? m_window->GetHWND() : nullptr;
}

bool CCustomEditUI::Activate()
{
    if (!CControlUI::Activate()) return false;
    if (m_pManager != nullptr) m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK, 0, 0, false);
    return true;
}

void CCustomEditUI::SelectAllText()
{
    if (m_window == nullptr) return;
    // A text of 5 characters is selected from 0 to 5; an empty one gets 0 to 1, with nothing there
    // to select.
    const int length = ::GetWindowTextLengthW(m_window->GetHWND());
    ::SendMessageW(m_window->GetHWND(), EM_SETSEL, 0, length > 0 ? length : 1);
}

void CCustomEditUI::OpenOrSelect(const TEventUI& event)
{
    if (m_pManager != nullptr) m_pManager->ReleaseCapture();
    if (m_window != nullptr) {
        SelectAllText();
        return;
    }
    if (!IsFocused()) return;
    m_window = new CCustomEditWnd;
    if (!m_window->Open(this)) {
        delete m_window;
        m_window = nullptr;
        return;
    }
    if (::PtInRect(&m_rcItem, event.ptMouse)) SelectAllText();
}

void CCustomEditUI::DoEvent(TEventUI& event)
{
    // A case that returns keeps the event from CEditUI; one that breaks, as for a disabled
    // control, lets CEditUI handle it.
    switch (event.Type) {
    case UIEVENT_SETFOCUS:
        // Focus alone does not open the native edit.
        if (IsEnabled()) {
            CControlUI::DoEvent(event);
            return;
        }
        break;
    case UIEVENT_BUTTONDOWN:
        Activate();
        return;
    case UIEVENT_RBUTTONDOWN:
    case UIEVENT_DBLCLICK:
        return;
    case UIEVENT_COMMAND:
        if (IsEnabled()) {
            OpenOrSelect(event);
            return;
        }
        break;
    case UIEVENT_MOUSEENTER:
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) {
            const bool enter = event.Type == UIEVENT_MOUSEENTER;
            if (enter) m_uButtonState |= UISTATE_HOT;
            else m_uButtonState &= ~UISTATE_HOT;
            if (m_pManager != nullptr)
                m_pManager->SendNotify(this, enter ? DUI_MSGTYPE_MOUSEENTER : DUI_MSGTYPE_MOUSELEAVE, event.wParam,
                                       event.lParam, false);
            Invalidate();
            return;
        }
        break;
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
            return;
        }
        break;
    default:
        break;
    }
    CEditUI::DoEvent(event);
}
