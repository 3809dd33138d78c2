// WindowImplBase: layout from XML, borderless frame with caption dragging,
// message order and the base notify map.
#include "Internal.h"

namespace DuiLib {

using namespace detail;

DUI_BEGIN_MESSAGE_MAP(WindowImplBase, CNotifyPump)
    DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, WindowImplBase::OnClick)
DUI_END_MESSAGE_MAP()

void WindowImplBase::OnClick(TNotifyUI& msg) {}

// Runs after WM_NCDESTROY with m_hWnd already NULL. It takes back the registrations OnCreate made
// with this object's address, so the paint manager does not keep pointers to an object that may be
// going away.
void WindowImplBase::OnFinalMessage(HWND hWnd)
{
    m_pm.RemovePreMessageFilter(this);
    m_pm.RemoveNotifier(this);
    m_pm.ReapObjects(m_pm.GetRoot());
}

void WindowImplBase::Notify(TNotifyUI& msg)
{
    NotifyPump(msg);
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM wParam) { return FALSE; }

// Without CS_DBLCLKS the system would send no double-click messages to the window.
UINT WindowImplBase::GetClassStyle() const { return CS_DBLCLKS; }

CControlUI* WindowImplBase::CreateControl(LPCTSTR pstrClass) { return NULL; }

LPCTSTR WindowImplBase::QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) { return NULL; }

// Reached through the filter registration in OnCreate. Return and Escape are routed to
// ResponseDefaultKeyEvent, whose FALSE here lets them pass like other keys; bHandled stays as the
// caller set it.
LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) return ResponseDefaultKeyEvent(wParam);
    return FALSE;
}

// Leaving the message unhandled lets it travel down the chain in HandleMessage to the default
// procedure, which destroys the window.
LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

// Answers without the default procedure, which would draw a standard title bar over the skin. TRUE
// on deactivation allows the change; on activation the system ignores the result. A minimized
// window takes the default path instead.
LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    if (::IsIconic(*this)) bHandled = FALSE;
    return (wParam == 0) ? TRUE : FALSE;
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&)
{
    // The whole window is client area: the skin draws its own frame.
    return 0;
}

// Counts as handled, so the default procedure does not paint a system frame.
LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

// Controls that do not react to the mouse let a caption drag through.
static bool IsStaticControl(CControlUI* pControl)
{
    // The match is on the name GetClass returns, so a control reporting a name outside this list
    // keeps its mouse input, even if it derives from a listed class.
    static const LPCTSTR kStatic[] = { L"ControlUI", L"LabelUI", L"TextUI", L"VerticalLayoutUI",
                                       L"HorizontalLayoutUI", L"TabLayoutUI", L"TileLayoutUI", L"ContainerUI",
                                       L"ProgressUI" };
    LPCTSTR cls = pControl->GetClass();
    for (LPCTSTR s : kStatic)
        if (NameIs(cls, s)) return true;
    return false;
}

// Tells the system which part of the window lies under the cursor, so that it does the resizing
// and moving itself. Resize edges are tested first, then the caption, and what remains is client
// area.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // The signed macros matter: screen coordinates are negative on a monitor left of or above the
    // primary one.
    POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    ::ScreenToClient(*this, &pt);
    RECT rcClient;
    ::GetClientRect(*this, &rcClient);
    if (!::IsZoomed(*this)) {
        // The box holds border widths, not a rectangle. With 4 on each side and an 800x600 client
        // area, (2,2) is the top left corner, (400,2) the top edge and (2,300) the left edge. A
        // maximized window skips this and cannot be resized by its edges.
        RECT box = m_pm.GetSizeBox();
        if (pt.y < rcClient.top + box.top) {
            if (pt.x < rcClient.left + box.left) return HTTOPLEFT;
            if (pt.x > rcClient.right - box.right) return HTTOPRIGHT;
            return HTTOP;
        }
        if (pt.y > rcClient.bottom - box.bottom) {
            if (pt.x < rcClient.left + box.left) return HTBOTTOMLEFT;
            if (pt.x > rcClient.right - box.right) return HTBOTTOMRIGHT;
            return HTBOTTOM;
        }
        if (pt.x < rcClient.left + box.left) return HTLEFT;
        if (pt.x > rcClient.right - box.right) return HTRIGHT;
    }
    // Left and right are insets from the client edges, while top and bottom are positions:
    // {0,0,0,32} on an 800 wide window covers x 0 to 799 and y 0 to 31.
    RECT rcCaption = m_pm.GetCaptionRect();
    if (pt.x >= rcClient.left + rcCaption.left && pt.x < rcClient.right - rcCaption.right &&
        pt.y >= rcCaption.top && pt.y < rcCaption.bottom) {
        // A button or other interactive control inside the caption strip falls through to HTCLIENT
        // and so receives its clicks.
        CControlUI* pControl = m_pm.FindControl(pt);
        if (pControl == NULL || IsStaticControl(pControl)) return HTCAPTION;
    }
    return HTCLIENT;
}

// Limits the maximized window to the monitor's work area; a window without a caption would
// otherwise cover the taskbar.
LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    MONITORINFO mi = { sizeof(mi) };
    ::GetMonitorInfoW(::MonitorFromWindow(*this, MONITOR_DEFAULTTONEAREST), &mi);
    // The maximized position is relative to the monitor, not the desktop. For a monitor starting
    // at x 1920 with a 40 pixel taskbar on its left, the work area starts at 1960 and the position
    // becomes 40.
    RECT rcWork = mi.rcWork;
    ::OffsetRect(&rcWork, -mi.rcMonitor.left, -mi.rcMonitor.top);
    LPMINMAXINFO lpMMI = (LPMINMAXINFO)lParam;
    lpMMI->ptMaxPosition.x = rcWork.left;
    lpMMI->ptMaxPosition.y = rcWork.top;
    lpMMI->ptMaxSize.x = rcWork.right - rcWork.left;
    lpMMI->ptMaxSize.y = rcWork.bottom - rcWork.top;
    SIZE minInfo = m_pm.GetMinInfo();
    SIZE maxInfo = m_pm.GetMaxInfo();
    // Zero in the layout's limits means no limit was set, and the system's own value stays.
    if (minInfo.cx > 0) lpMMI->ptMinTrackSize.x = minInfo.cx;
    if (minInfo.cy > 0) lpMMI->ptMinTrackSize.y = minInfo.cy;
    if (maxInfo.cx > 0) lpMMI->ptMaxTrackSize.x = maxInfo.cx;
    if (maxInfo.cy > 0) lpMMI->ptMaxTrackSize.y = maxInfo.cy;
    bHandled = TRUE;
    return 0;
}

// Handlers that just clear bHandled pass the message on to HandleCustomMessage, the paint manager
// and the default procedure.
LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled)
{
    SIZE round = m_pm.GetRoundCorner();
    if (!::IsIconic(*this) && (round.cx != 0 || round.cy != 0)) {
        RECT rcWnd;
        ::GetWindowRect(*this, &rcWnd);
        ::OffsetRect(&rcWnd, -rcWnd.left, -rcWnd.top);
        // The region leaves out its right and bottom edge, so a window of 800x600 needs 801 and
        // 601 to keep its last column and row.
        rcWnd.right++;
        rcWnd.bottom++;
        HRGN hRgn = ::CreateRoundRectRgn(rcWnd.left, rcWnd.top, rcWnd.right, rcWnd.bottom, round.cx, round.cy);
        ::SetWindowRgn(*this, ::IsZoomed(*this) ? NULL : hRgn, TRUE);
        // After SetWindowRgn succeeds the system owns the region. A maximized window was given
        // NULL instead, so the unused region is deleted here.
        if (::IsZoomed(*this)) ::DeleteObject(hRgn);
    }
    // The paint manager still has to see the new size.
    bHandled = FALSE;
    return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The system uses the low four bits of wParam internally, so they are masked off before
    // comparing.
    if ((wParam & 0xFFF0) == SC_CLOSE) {
        bHandled = TRUE;
        // Sending WM_CLOSE brings the request through the window procedure, where a modal loop's
        // result is recorded.
        SendMessage(WM_CLOSE);
        return 0;
    }
    // bHandled is still TRUE here, so system commands do not reach HandleCustomMessage or the
    // paint manager.
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Runs inside CreateWindowExW. The order matters: the paint manager is initialized before the
// builder receives it, the layout is built before its initial size is read, and InitWindow comes
// last, when the controls are attached.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&)
{
    LONG style = ::GetWindowLongW(*this, GWL_STYLE);
    style &= ~WS_CAPTION;
    ::SetWindowLongW(*this, GWL_STYLE, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    // The resize to the same size is there for SWP_FRAMECHANGED, which makes the system
    // recalculate the frame after the style change.
    RECT rcClient;
    ::GetClientRect(*this, &rcClient);
    ::SetWindowPos(*this, NULL, rcClient.left, rcClient.top, rcClient.right - rcClient.left,
                   rcClient.bottom - rcClient.top, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_pm.Init(m_hWnd, GetManagerName());
    m_pm.AddPreMessageFilter(this);

    CDialogBuilder builder;
    CDuiString skin = GetSkinFile();
    CControlUI* pRoot = builder.Create((LPCTSTR)skin, (LPCTSTR)GetSkinType(), this, &m_pm);
    // An empty m_layoutError after creation means the layout was built.
    m_layoutError.Empty();
    if (pRoot == NULL) {
        // Keep the window usable (Alt+F4 closes it) and say which file failed and why.
        m_layoutError = builder.GetLastError();
        if (m_layoutError.IsEmpty()) m_layoutError = skin + _T(": no control in the layout");
        Log(_T("layout \"%s\" of window \"%s\" cannot be built: %s"), skin.GetData(), GetWindowClassName(),
            m_layoutError.GetData());
        CLabelUI* pLabel = new CLabelUI;
        pLabel->SetBkColor(0xFF202226);
        pLabel->SetTextColor(0xFFE04848);
        pLabel->SetResourceText(false);
        pLabel->SetText((CDuiString(_T("Layout cannot be built: ")) + m_layoutError).GetData());
        pLabel->SetAttribute(_T("align"), _T("center"));
        pRoot = pLabel;
        // CreateDuiWindow creates a window of size zero, so without a size from the layout the
        // error label would not be visible.
        if (m_pm.GetInitSize().cx == 0) m_pm.SetInitSize(400, 200);
    }
    // Unless both values are positive, the size passed at creation stays.
    SIZE init = m_pm.GetInitSize();
    if (init.cx > 0 && init.cy > 0)
        ::SetWindowPos(*this, NULL, 0, 0, init.cx, init.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    m_pm.AttachDialog(pRoot);
    m_pm.AddNotifier(this);
    InitWindow();
    // Zero lets creation go on, even with a failed layout; -1 would make the system destroy the
    // window.
    return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }
LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) { bHandled = FALSE; return 0; }

// Offers a message to the matching handler, then HandleCustomMessage, then the paint manager, and
// last the base class. The first that claims it ends the chain and supplies the result.
LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT lRes = 0;
    // Starts as TRUE, so a listed handler claims its message unless it clears the flag.
    BOOL bHandled = TRUE;
    switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
    }
    if (bHandled) return lRes;
    // Here the default is reversed: a custom handler has to set the flag to stop the message.
    bHandled = FALSE;
    lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
    if (bHandled) return lRes;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    bHandled = FALSE;
    return 0;
}

// Reads the style from the existing window, so it needs a valid handle.
LONG WindowImplBase::GetStyle()
{
    LONG styleValue = ::GetWindowLongW(*this, GWL_STYLE);
    styleValue &= ~WS_CAPTION;
    return styleValue;
}

} // namespace DuiLib
