// CPaintManagerUI::MessageHandler: turns the paint window's messages into
// control events (mouse, keyboard, timers), lays out and paints.
#include "ManagerImpl.h"
#include "PaintSupport.h"
#include <algorithm>

namespace DuiLib {

using namespace detail;

// Builds an event from a window message. Fields not given here, such as chKey, start as zero. The
// key state is taken from the low word of wParam, which holds the MK_ flags in mouse messages.
// Where wParam means something else, as for the keyboard and the wheel, the caller replaces it
// with KeyState().
static TEventUI MakeEvent(int type, CControlUI* sender, POINT pt, WPARAM wParam, LPARAM lParam)
{
    TEventUI e = {};
    e.Type = type;
    e.pSender = sender;
    e.dwTimestamp = ::GetTickCount();
    e.ptMouse = pt;
    e.wParam = wParam;
    e.lParam = lParam;
    e.wKeyState = (WORD)wParam;
    return e;
}

// Gathers the modifier and button state for messages whose wParam does not carry it. GetKeyState
// sets the high bit of its SHORT while a key is down, so a negative value means pressed.
static WORD KeyState()
{
    WORD state = 0;
    if (::GetKeyState(VK_CONTROL) < 0) state |= MK_CONTROL;
    if (::GetKeyState(VK_RBUTTON) < 0) state |= MK_RBUTTON;
    if (::GetKeyState(VK_LBUTTON) < 0) state |= MK_LBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0) state |= MK_SHIFT;
    if (::GetKeyState(VK_MENU) < 0) state |= MK_ALT;
    return state;
}

// Mouse enter/leave follow the control under the mouse and all its ancestors:
// a container is left only when the mouse leaves its whole area.
static void UpdateHover(CPaintManagerUI* pm, std::vector<CControlUI*>& chain, CControlUI*& hover,
                        CControlUI* pNew, POINT pt)
{
    // Example: with root > panel > two buttons, moving from the first button to the second turns
    // the chain {first, panel, root} into {second, panel, root}. The first button gets a leave and
    // the second an enter; panel and root are in both chains and get nothing.
    std::vector<CControlUI*> next;
    for (CControlUI* p = pNew; p != NULL; p = p->GetParent()) next.push_back(p);
    // The old chain is copied and the new state stored before any event goes out, so a handler
    // that causes another hover update starts from the current state.
    std::vector<CControlUI*> old = chain;
    chain = next;
    hover = pNew;
    for (CControlUI* p : old) {   // deepest first
        if (std::find(next.begin(), next.end(), p) != next.end()) continue;
        // chain is the manager's live list and can differ from next once a handler has run. A
        // control that is back in it counts as hovered again and gets no leave.
        if (std::find(chain.begin(), chain.end(), p) != chain.end()) continue;
        TEventUI e = MakeEvent(UIEVENT_MOUSELEAVE, p, pt, 0, 0);
        p->Event(e);
    }
    for (auto it = next.rbegin(); it != next.rend(); ++it) {   // outermost first
        CControlUI* p = *it;
        if (std::find(old.begin(), old.end(), p) != old.end()) continue;
        // The tree may have changed during the leave events.
        if (std::find(chain.begin(), chain.end(), p) == chain.end()) continue;
        TEventUI e = MakeEvent(UIEVENT_MOUSEENTER, p, pt, 0, 0);
        p->Event(e);
    }
}

// The update region as the rectangles it is made of, when it is a few scattered ones (the LEDs of a light
// preview that changed colour): each is painted on its own. Empty when one rectangle around it all serves.
// Read from the DC BeginPaint gave, whose system region is the update region (in screen coordinates): it is
// at hand there, where asking the window for its update region is a round trip to the window system.
static std::vector<RECT> UpdatePieces(HDC paintDC)
{
    // GetRandomRgn returns 1 when it has filled the region. Subtracting the DC origin turns screen
    // into client coordinates: with the origin at (300, 200), a piece at (310, 220) moves to (10,
    // 20). OffsetRgn also reports the kind of region, and COMPLEXREGION means more than one
    // rectangle; a simple region leaves the list empty.
    std::vector<RECT> pieces;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (region == NULL) return pieces;
    POINT origin;
    if (::GetRandomRgn(paintDC, region, SYSRGN) == 1 && ::GetDCOrgEx(paintDC, &origin) &&
        ::OffsetRgn(region, -origin.x, -origin.y) == COMPLEXREGION)
        pieces = PiecesOf(region);
    ::DeleteObject(region);
    return pieces;
}

// Deactivates the tooltip but keeps its window for the next one. The flag avoids a message when
// nothing is showing, which matters because this runs on each change of hovered control.
static void HideTooltip(HWND hwndTooltip, TOOLINFOW& ti, bool& visible)
{
    if (hwndTooltip && visible) ::SendMessageW(hwndTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
    visible = false;
}

// Returns true when the message is dealt with, with its result in lRes where one is needed, and
// false when it is left to further handling. Events run program code that may change focus, hover,
// the pressed control or the tree, so members are read again after an event rather than assumed
// unchanged.
bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    if (m_hWndPaint == NULL) return false;

    // Filters come before the manager's own handling, so one that handles a message hides it from
    // the controls, including the manager's posted messages and WM_PAINT.
    if (OfferToFilters(m_pImpl->filters, uMsg, wParam, lParam, lRes)) return true;

    // Lays the tree out to the client area; the first layout sends "windowinit". Each pass takes the client
    // area anew: a handler of the previous one ("windowinit" taking the monitor's DPI) may have resized the window.
    auto layOut = [this]() {
        // A handler or the layout itself may ask for another layout, so this repeats, but three
        // passes are the limit to keep a tree that requests an update each time from looping
        // forever.
        for (int pass = 0; pass < 3 && m_pRoot != NULL && (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()); ++pass) {
            // Cleared before SetPos, so a request made during the layout survives and leads to
            // another pass.
            m_bUpdateNeeded = false;
            RECT rcClient;
            ::GetClientRect(m_hWndPaint, &rcClient);
            // An empty client area, as in a minimized window, is not laid out, which leaves the
            // controls at their last positions.
            if (!::IsRectEmpty(&rcClient)) m_pRoot->SetPos(rcClient, true);
            if (m_bFirstLayout) {
                // Cleared before the notification, so a layout started from within the handler
                // does not send it a second time.
                m_bFirstLayout = false;
                ::InvalidateRect(m_hWndPaint, NULL, FALSE);
                SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWINIT, 0, 0, false);
            }
        }
    };

    switch (uMsg) {
    case WM_DUI_ASYNCNOTIFY: {
        // Each notification is copied and taken off the queue before it is delivered, because a
        // handler may queue more or re-enter this loop. Those added meanwhile are delivered in the
        // same run.
        while (!m_pImpl->asyncNotify.empty()) {
            TNotifyUI msg = m_pImpl->asyncNotify.front();
            m_pImpl->asyncNotify.pop_front();
            // Iterates over a copy, since a handler may add or remove notifiers.
            std::vector<INotifyUI*> notifiers = m_pImpl->notifiers;
            for (INotifyUI* n : notifiers) n->Notify(msg);
        }
        return true;
    }
    case WM_DUI_CLEANUP: {
        std::vector<CControlUI*> list;
        // The list is emptied and the flag reset before the deletes. A control queued by a
        // destructor then lands in a fresh list and can have a new cleanup posted for it.
        list.swap(m_pImpl->delayedCleanup);
        m_pImpl->cleanupPosted = false;
        for (CControlUI* p : list) delete p;
        return true;
    }
    case WM_CLOSE: {
        POINT pt = m_ptLastMousePos;
        // With no new control, the whole chain gets its leave events, deepest first. The message
        // itself stays unhandled, so closing goes on.
        UpdateHover(this, m_pImpl->hoverChain, m_pEventHover, NULL, pt);
        m_pEventClick = NULL;
        if (m_bMouseCapture) ReleaseCapture();
        break;
    }
    case WM_ERASEBKGND:
        // A nonzero result tells Windows that the background is taken care of, so it is not filled
        // before WM_PAINT draws, which would flicker.
        lRes = 1;
        return true;
    case WM_PAINT: {
        if (m_pRoot == NULL) {
            // Even with nothing to draw, BeginPaint is needed to validate the update region;
            // otherwise Windows would keep sending WM_PAINT.
            PAINTSTRUCT ps;
            ::BeginPaint(m_hWndPaint, &ps);
            ::EndPaint(m_hWndPaint, &ps);
            return true;
        }
        // Lay out before BeginPaint so that moved controls join the update region.
        layOut();
        // The "windowinit" handler may have taken the root away.
        if (m_pRoot == NULL) return true;
        // Read after the layout: "windowinit" may have resized the window.
        RECT rcClient;
        ::GetClientRect(m_hWndPaint, &rcClient);
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWndPaint, &ps);
        std::vector<RECT> pieces = UpdatePieces(ps.hdc);
        RECT rcPaint = ps.rcPaint;
        ::IntersectRect(&rcPaint, &rcPaint, &rcClient);
        // No separate pieces means that one rectangle, the update area clipped to the client area,
        // is painted.
        if (pieces.empty()) pieces.push_back(rcPaint);
        if (!::IsRectEmpty(&rcPaint)) PaintPieces(ps.hdc, pieces, rcClient);
        ::EndPaint(m_hWndPaint, &ps);
        return true;
    }
    case WM_PRINTCLIENT: {
        if (m_pRoot == NULL) break;
        RECT rcClient;
        ::GetClientRect(m_hWndPaint, &rcClient);
        // wParam is the DC to draw into. The tree is drawn as last laid out, as no layout runs
        // here.
        PaintTo((HDC)wParam, rcClient);
        return true;
    }
    case WM_SIZE: {
        if (m_pFocus) {
            TEventUI e = MakeEvent(UIEVENT_WINDOWSIZE, m_pFocus, m_ptLastMousePos, wParam, lParam);
            m_pFocus->Event(e);
        }
        if (m_pRoot) {
            // Marks the layout as outdated; the work is done by the next WM_PAINT, so several size
            // changes in a row can share one layout.
            m_pRoot->NeedUpdate();
            NeedUpdate();
            // "windowsize" tells the program that the root changed size (after the first layout).
            if (!m_bFirstLayout && wParam != SIZE_MINIMIZED) SendNotify(m_pRoot, DUI_MSGTYPE_WINDOWSIZE, wParam, lParam);
        }
        return true;
    }
    case WM_TIMER: {
        for (auto& t : m_pImpl->timers) {
            if (t.uWinTimer == (UINT)wParam) {
                // The Win32 id finds the entry, and the control gets back the id it asked for, so
                // two controls can both use local id 1. What is needed is copied before the event
                // and the loop is left right after it, because a handler may set or kill timers
                // and so change the vector.
                CControlUI* sender = t.pSender;
                TEventUI e = MakeEvent(UIEVENT_TIMER, sender, m_ptLastMousePos, t.nLocalID, lParam);
                sender->Event(e);
                return true;
            }
        }
        return false;
    }
    case WM_MOUSEHOVER: {
        // Windows ends hover tracking once it has sent this message. Clearing the flag lets the
        // next mouse move request it again.
        m_bMouseTracking = false;
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        CControlUI* pHover = FindControl(pt);
        if (pHover == NULL) break;
        CDuiString tip = pHover->GetToolTip();
        if (!tip.IsEmpty()) tip = CResourceManager::GetInstance()->GetText(tip);
        if (tip.IsEmpty()) return true;
        // The tooltip window is created at the first tip and reused afterwards.
        if (m_hwndTooltip == NULL) {
            m_hwndTooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, NULL, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                              m_hWndPaint, NULL, CPaintManagerUI::GetInstance(), NULL);
            TOOLINFOW& ti = m_pImpl->toolInfo;
            ti = {};
            ti.cbSize = TTTOOLINFOW_V1_SIZE;
            // TTF_TRACK and TTF_ABSOLUTE put the program in charge of when and where the tip
            // shows, through the TTM_TRACK messages below. TTF_IDISHWND says that uId is a window
            // handle.
            ti.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
            ti.hwnd = m_hWndPaint;
            ti.uId = (UINT_PTR)m_hWndPaint;
            ti.lpszText = const_cast<LPWSTR>(L"");
            ::SendMessageW(m_hwndTooltip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
            ::SendMessageW(m_hwndTooltip, TTM_SETMAXTIPWIDTH, 0, 400);
        }
        // toolInfo points into this string, so it must outlive the call, and the pointer must be
        // taken again after each assignment because the buffer may move.
        m_pImpl->tooltipText = tip.str();
        m_pImpl->toolInfo.lpszText = const_cast<LPWSTR>(m_pImpl->tooltipText.c_str());
        ::SendMessageW(m_hwndTooltip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&m_pImpl->toolInfo);
        // The tip goes 12 pixels right of and 20 below the mouse, clear of the pointer: a mouse at
        // (100, 100) on the screen gives (112, 120).
        POINT screen = pt;
        ::ClientToScreen(m_hWndPaint, &screen);
        ::SendMessageW(m_hwndTooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(screen.x + 12, screen.y + 20));
        ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&m_pImpl->toolInfo);
        m_pImpl->tooltipVisible = true;
        m_pImpl->tooltipOwner = pHover;
        return true;
    }
    case WM_MOUSELEAVE: {
        HideTooltip(m_hwndTooltip, m_pImpl->toolInfo, m_pImpl->tooltipVisible);
        m_bMouseTracking = false;
        // During capture the mouse moves still arrive from outside the window, so the hover state
        // is left to WM_MOUSEMOVE.
        if (m_bMouseCapture) break;
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWndPaint, &pt);
        RECT rc;
        ::GetClientRect(m_hWndPaint, &rc);
        if (::PtInRect(&rc, pt) && ::WindowFromPoint(pt) == m_hWndPaint) break;
        UpdateHover(this, m_pImpl->hoverChain, m_pEventHover, NULL, m_ptLastMousePos);
        break;
    }
    case WM_MOUSEMOVE: {
        // Leave and hover messages come only on request, and a request lasts until one of them
        // arrives, hence the flag. Hover fires after the mouse rests for 400 ms.
        if (!m_bMouseTracking) {
            TRACKMOUSEEVENT tme = {};
            tme.cbSize = sizeof(tme);
            tme.dwFlags = TME_HOVER | TME_LEAVE;
            tme.hwndTrack = m_hWndPaint;
            tme.dwHoverTime = 400;
            ::TrackMouseEvent(&tme);
            m_bMouseTracking = true;
        }
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // Windows also sends WM_MOUSEMOVE when the mouse has not moved, for example after windows
        // change beneath it. Such a message may change the hovered control but does not restart
        // the tooltip delay.
        bool moved = pt.x != m_ptLastMousePos.x || pt.y != m_ptLastMousePos.y;
        m_ptLastMousePos = pt;
        CControlUI* pNewHover = FindControl(pt);
        if (pNewHover != NULL && pNewHover->GetManager() != this) break;
        if (pNewHover != m_pEventHover) {
            HideTooltip(m_hwndTooltip, m_pImpl->toolInfo, m_pImpl->tooltipVisible);
            if (moved) {
                // Restart hover tracking so the tooltip of the new control can show.
                TRACKMOUSEEVENT tme = {};
                tme.cbSize = sizeof(tme);
                tme.dwFlags = TME_HOVER | TME_LEAVE;
                tme.hwndTrack = m_hWndPaint;
                tme.dwHoverTime = 400;
                ::TrackMouseEvent(&tme);
            }
            UpdateHover(this, m_pImpl->hoverChain, m_pEventHover, pNewHover, pt);
        }
        // While the left button is down, the pressed control gets the moves even when the mouse is
        // over another one, which is what dragging needs. m_pEventHover is read after UpdateHover,
        // as handlers may have changed it.
        CControlUI* target = m_pEventClick ? m_pEventClick : m_pEventHover;
        if (target) {
            TEventUI e = MakeEvent(UIEVENT_MOUSEMOVE, target, pt, wParam, lParam);
            e.wKeyState = (WORD)wParam;
            target->Event(e);
        }
        return true;
    }
    case WM_LBUTTONDOWN:
    // Windows sends a double click in place of the second button down, so it also records the
    // pressed control and takes the capture; the button up that follows then finds its target.
    case WM_LBUTTONDBLCLK: {
        if (::GetFocus() != m_hWndPaint && !m_bNoActivate) ::SetFocus(m_hWndPaint);
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        m_ptLastMousePos = pt;
        HideTooltip(m_hwndTooltip, m_pImpl->toolInfo, m_pImpl->tooltipVisible);
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        // Set before SetFocus, so that it also shows whether the control survived the focus
        // handlers.
        m_pEventClick = pControl;
        pControl->SetFocus();
        if (m_pEventClick == NULL) return true;   // destroyed by a focus handler
        // Capture brings the button up here even if the mouse is released outside the window.
        SetCapture();
        TEventUI e = MakeEvent(uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, pControl, pt,
                               wParam, lParam);
        e.wKeyState = (WORD)wParam;
        pControl->Event(e);
        return true;
    }
    case WM_LBUTTONUP: {
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        m_ptLastMousePos = pt;
        // The pressed control is taken and cleared before the event, so a handler that opens a
        // dialog or destroys the control leaves no press pending. The event goes to the control
        // that was pressed, wherever the mouse is now.
        CControlUI* pClick = m_pEventClick;
        m_pEventClick = NULL;
        ReleaseCapture();
        if (pClick == NULL) break;
        TEventUI e = MakeEvent(UIEVENT_BUTTONUP, pClick, pt, wParam, lParam);
        e.wKeyState = (WORD)wParam;
        pClick->Event(e);
        return true;
    }
    case WM_RBUTTONDOWN: {
        if (::GetFocus() != m_hWndPaint && !m_bNoActivate) ::SetFocus(m_hWndPaint);
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        m_ptLastMousePos = pt;
        // Unlike the left button, the right one takes no capture and records no pressed control:
        // its button up goes to whatever is under the mouse then.
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        pControl->SetFocus();
        TEventUI e = MakeEvent(UIEVENT_RBUTTONDOWN, pControl, pt, wParam, lParam);
        pControl->Event(e);
        return true;
    }
    case WM_RBUTTONUP: {
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        TEventUI e = MakeEvent(UIEVENT_RBUTTONUP, pControl, pt, wParam, lParam);
        pControl->Event(e);
        // Left unhandled on purpose of the default window procedure, which produces WM_CONTEXTMENU
        // from the right button up.
        break;
    }
    case WM_CONTEXTMENU: {
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        // Coordinates of (-1, -1) mean that the menu was asked for by keyboard, so the last known
        // mouse position serves. Otherwise they are screen coordinates and need converting.
        if (pt.x == -1 && pt.y == -1) pt = m_ptLastMousePos;
        else ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        TEventUI e = MakeEvent(UIEVENT_CONTEXTMENU, pControl, pt, (WPARAM)pControl, 0);
        pControl->Event(e);
        return true;
    }
    case WM_MOUSEWHEEL: {
        POINT pt = { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        ::ScreenToClient(m_hWndPaint, &pt);
        m_ptLastMousePos = pt;
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL || pControl->GetManager() != this) break;
        // The high word is signed: 0xFF88 would read as 65416 without the cast to short and is
        // -120 with it, a turn towards the user. Just the sign is passed on, so 120 and 240 both
        // give one SB_LINEUP.
        int zDelta = (int)(short)HIWORD(wParam);
        TEventUI e = MakeEvent(UIEVENT_SCROLLWHEEL, pControl, pt, MAKELPARAM(zDelta < 0 ? SB_LINEDOWN : SB_LINEUP, 0),
                               lParam);
        // wParam now holds the scroll code, so the key state has to be asked for.
        e.wKeyState = KeyState();
        pControl->Event(e);
        return true;
    }
    case WM_CHAR:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN: {
        if (m_pFocus == NULL) break;
        int type = uMsg == WM_CHAR ? UIEVENT_CHAR
                 : uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                 : uMsg == WM_KEYUP ? UIEVENT_KEYUP : UIEVENT_SYSKEY;
        TEventUI e = MakeEvent(type, m_pFocus, m_ptLastMousePos, wParam, lParam);
        e.chKey = (TCHAR)wParam;
        e.wKeyState = KeyState();
        // Notes that a key went down here. A key up with no such press, for example when the key
        // was pressed in another window that then closed, is dropped.
        if (uMsg == WM_KEYDOWN) m_pEventKey = m_pFocus;
        if (uMsg == WM_KEYUP) {
            if (m_pEventKey == NULL) break;
            m_pEventKey = NULL;
        }
        m_pFocus->Event(e);
        // System keys stay unhandled even after the control has seen them, so that Windows still
        // acts on combinations such as Alt+F4.
        return uMsg != WM_SYSKEYDOWN;
    }
    case WM_SETCURSOR: {
        // The low word is the hit-test code. Outside the client area, as on a sizing border, the
        // cursor is left to Windows.
        if (LOWORD(lParam) != HTCLIENT) break;
        if (m_bMouseCapture) return true;
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWndPaint, &pt);
        CControlUI* pControl = FindControl(pt);
        if (pControl == NULL) break;
        // A control that neither asks for the event nor has a cursor of its own gets the default
        // one.
        if ((pControl->GetControlFlags() & UIFLAG_SETCURSOR) == 0 && pControl->GetCursor() == 0) break;
        TEventUI e = MakeEvent(UIEVENT_SETCURSOR, pControl, pt, wParam, lParam);
        pControl->Event(e);
        // TRUE stops further processing, which would otherwise put the window class cursor back.
        lRes = TRUE;
        return true;
    }
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the capture. If it is another one or none, the manager
        // no longer holds it and the flag must follow.
        if ((HWND)lParam != m_hWndPaint) m_bMouseCapture = false;
        break;
    case WM_KILLFOCUS:
        HideTooltip(m_hwndTooltip, m_pImpl->toolInfo, m_pImpl->tooltipVisible);
        break;
    case WM_NOTIFY: {
        // Only a child of this window notifies, and it sends: posted copies never get here (the thread's
        // filter drops them) and one sent from another thread or process carries a pointer into its memory.
        if (lParam == 0 || !IsMessageFromOwnThread()) break;
        LPNMHDR hdr = (LPNMHDR)lParam;
        // The manager's own tooltip is left out, as are senders that are not children of the paint
        // window.
        if (hdr->hwndFrom == NULL || hdr->hwndFrom == m_hwndTooltip || !::IsChild(m_hWndPaint, hdr->hwndFrom)) break;
        // Reflects the notification: the child gets it back as OCM__BASE plus the message number
        // and can answer for itself, and its answer becomes the result.
        lRes = ::SendMessageW(hdr->hwndFrom, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    case WM_COMMAND: {
        // lParam is zero for commands from menus and accelerators, which have no control to send
        // them back to.
        if (lParam == 0 || !::IsChild(m_hWndPaint, (HWND)lParam)) break;
        // Notifications of native children go back to the child (edit change, update).
        lRes = ::SendMessageW((HWND)lParam, OCM__BASE + uMsg, wParam, lParam);
        return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
        if (lParam == 0 || !::IsChild(m_hWndPaint, (HWND)lParam)) break;
        // The child may set text colours on the DC in wParam and return the background brush,
        // which Windows takes as the result.
        lRes = ::SendMessageW((HWND)lParam, OCM__BASE + uMsg, wParam, lParam);
        if (lRes == 0) break;   // the child did not answer: default colours
        return true;
    }
    default:
        break;
    }
    // Cases that end in break arrive here, some after doing their work, so false does not mean
    // that nothing happened.
    return false;
}

} // namespace DuiLib
