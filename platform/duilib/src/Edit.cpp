// CEditUI and its in-place native EDIT window; CRichEditUI.
#include "Internal.h"
#include <algorithm>

namespace DuiLib {

using namespace detail;

// The native EDIT that sits over a CEditUI while it is being edited.
class CEditWnd : public CWindowWnd {
public:
    // m_bInit starts false so that nothing is reported to the owner while Init is still filling
    // the window.
    CEditWnd() : m_pOwner(NULL), m_hBkBrush(NULL), m_bInit(false), m_bSyncing(false) {}

    // Creates and fills the window. A failed creation leaves the window handle null, and the
    // caller, OpenNativeEdit, then deletes the object.
    void Init(CEditUI* pOwner);
    RECT CalPos();
    // Cuts the link to the owner before the window is destroyed, so that OnFinalMessage and late
    // messages no longer touch a control that may be going away.
    void Detach() { m_pOwner = NULL; }

    LPCTSTR GetWindowClassName() const override { return _T("EditWnd"); }
    LPCTSTR GetSuperClassName() const override { return WC_EDIT; }
    void OnFinalMessage(HWND hWnd) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void OnEditChanged();

    // The control being edited, not owned. It is null after Detach, which is why the message
    // handlers test it before use.
    CEditUI* m_pOwner;
    // Background brush, created on the first colour request and owned by this object until
    // OnFinalMessage.
    HBRUSH m_hBkBrush;
    // Set as the last step of Init; until then OnEditChanged ignores every change.
    bool m_bInit;
    // True while OnEditChanged writes corrected text back, so that the change this causes does not
    // enter it again.
    bool m_bSyncing;
};

void CEditWnd::Init(CEditUI* pOwner)
{
    // Must come before CalPos, which asks the owner for the rectangle.
    m_pOwner = pOwner;
    CPaintManagerUI* pm = pOwner->GetManager();
    RECT rcPos = CalPos();
    UINT uStyle = WS_CHILD | ES_AUTOHSCROLL;
    CRichEditUI* rich = static_cast<CRichEditUI*>(pOwner->GetInterface(_T("RichEdit")));
    // The style is replaced, not extended: without ES_AUTOHSCROLL a multi-line EDIT wraps its
    // lines at the window's width. ES_WANTRETURN lets Enter insert a line break.
    if (rich && rich->IsMultiLine()) uStyle = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    UINT textStyle = pOwner->GetTextStyle();
    if (textStyle & DT_CENTER) uStyle |= ES_CENTER;
    else if (textStyle & DT_RIGHT) uStyle |= ES_RIGHT;
    if (pOwner->IsPasswordMode()) uStyle |= ES_PASSWORD;
    // The extra styles are only OR-ed in, so they can add bits to those chosen above but not take
    // them away.
    uStyle |= pOwner->GetWindowStyls();
    // Created without WS_VISIBLE, and shown only once font, text and state are in place, so that a
    // half-prepared window is not seen.
    Create(pm->GetPaintWindow(), NULL, uStyle, 0, rcPos);
    if (m_hWnd == NULL) return;

    HFONT hFont = pm->GetFont(pOwner->GetFont());
    SetWindowFont(m_hWnd, hFont, TRUE);
    // EM_LIMITTEXT restricts what the user enters, not text set by SetWindowText, so a longer
    // owner text still arrives whole.
    Edit_LimitText(m_hWnd, pOwner->GetMaxChar());
    if (pOwner->IsPasswordMode()) Edit_SetPasswordChar(m_hWnd, pOwner->GetPasswordChar());
    ::SetWindowTextW(m_hWnd, pOwner->GetText());
    Edit_SetModify(m_hWnd, FALSE);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    Edit_Enable(m_hWnd, pOwner->IsEnabled());
    Edit_SetReadOnly(m_hWnd, pOwner->IsReadOnly());
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hWnd);
    int len = ::GetWindowTextLengthW(m_hWnd);
    // A selection that SetSel stored while no window was open is applied now. SetSelAll stores 0
    // and -1, which EM_SETSEL takes as the whole text. With nothing stored, all the text is
    // selected.
    if (pOwner->m_nSelStart >= 0) ::SendMessageW(m_hWnd, EM_SETSEL, pOwner->m_nSelStart, pOwner->m_nSelEnd);
    else ::SendMessageW(m_hWnd, EM_SETSEL, 0, len > 0 ? len : 1);
    // The stored selection serves one opening only; -1 means there is none.
    pOwner->m_nSelStart = pOwner->m_nSelEnd = -1;
    m_bInit = true;
}

// Called by Init and PlaceNativeEdit, both with the owner still attached; the owner is not tested
// here.
RECT CEditWnd::CalPos() { return m_pOwner->CalcNativeEditPos(); }

// Last call for the window. The object was made with new and, once it has a window, deletes itself
// here, so nobody may use it after the window is destroyed.
void CEditWnd::OnFinalMessage(HWND hWnd)
{
    if (m_hBkBrush) ::DeleteObject(m_hBkBrush);
    if (m_pOwner) {
        m_pOwner->Invalidate();
        // Reached when the window closes by itself, as after losing focus. Clearing the pointer
        // lets OpenNativeEdit make a new window later.
        m_pOwner->m_pWindow = NULL;
    }
    delete this;
}

// Carries the window's text into the owner. In number mode the text is first corrected: with a
// maximum of 100, typing 250 puts 100 back into the window, with the caret after its third
// character, and the owner stores 100.
void CEditWnd::OnEditChanged()
{
    if (!m_bInit || m_pOwner == NULL || m_bSyncing) return;
    int len = ::GetWindowTextLengthW(m_hWnd);
    // One character more than the text, for the terminator GetWindowText writes; the resize below
    // cuts it off again.
    std::wstring text(len + 1, L'\0');
    ::GetWindowTextW(m_hWnd, &text[0], len + 1);
    text.resize(len);
    CDuiString value(text);
    if (m_pOwner->IsNumberOnly() && m_pOwner->ClampNumberText(value)) {
        m_bSyncing = true;
        ::SetWindowTextW(m_hWnd, value);
        int n = value.GetLength();
        ::SendMessageW(m_hWnd, EM_SETSEL, n, n);
        m_bSyncing = false;
    }
    // Written directly and not through SetText, which would set the window's text again and move
    // the caret to the end at each keystroke.
    m_pOwner->m_sText = value;
    if (m_pOwner->GetManager()) m_pOwner->GetManager()->SendNotify(m_pOwner, DUI_MSGTYPE_TEXTCHANGED);
}

LRESULT CEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_KILLFOCUS: {
        LRESULT lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // Posted, not sent: closing destroys the window and OnFinalMessage deletes this object,
        // which must not happen while this handler and the focus change are still running.
        PostMessage(WM_CLOSE);
        return lRes;
    }
    // The EDIT's own notifications, which Windows sends to the parent, arrive here reflected back
    // to the control.
    case OCM_COMMAND:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_CHANGE) OnEditChanged();
        else if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_UPDATE) ::InvalidateRect(m_hWnd, NULL, FALSE);
        return 0;
    case WM_KEYDOWN:
        // In a single-line edit Enter becomes a notification to the program. In a multi-line one
        // it falls through to the EDIT, which breaks the line.
        if (wParam == VK_RETURN && m_pOwner) {
            CRichEditUI* rich = static_cast<CRichEditUI*>(m_pOwner->GetInterface(_T("RichEdit")));
            if (!(rich && rich->IsMultiLine())) {
                CEditUI* owner = m_pOwner;
                if (owner->GetManager()) owner->GetManager()->SendNotify(owner, DUI_MSGTYPE_RETURN);
                return 0;
            }
        }
        if (wParam == VK_TAB && m_pOwner && m_pOwner->GetManager()) {
            // GetKeyState is negative while the key is down, so the argument is true for plain Tab
            // and false for Shift+Tab.
            m_pOwner->GetManager()->SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == VK_RETURN || wParam == VK_TAB) {
            CRichEditUI* rich = m_pOwner ? static_cast<CRichEditUI*>(m_pOwner->GetInterface(_T("RichEdit"))) : NULL;
            if (!(rich && rich->IsMultiLine())) return 0;   // no beep
        }
        // Codes below 32 pass, so that Backspace and the Ctrl shortcuts keep working. Pasted text
        // does not come through here as characters; ClampNumberText filters it on the change that
        // follows.
        if (m_pOwner && m_pOwner->IsNumberOnly() && wParam >= 32 && !(wParam >= L'0' && wParam <= L'9')) {
            // Only the sign's right to appear is decided here, not its place; ClampNumberText
            // drops a minus that follows another kept character.
            bool minus = wParam == L'-' && m_pOwner->GetMinNumber() < 0;
            if (!minus) return 0;
        }
        break;
    case OCM_CTLCOLOREDIT:
    // An EDIT that is read-only or disabled asks for its colours with the STATIC message, so both
    // share one answer.
    case OCM_CTLCOLORSTATIC: {
        if (m_pOwner == NULL || m_pOwner->GetNativeEditBkColor() == 0xFFFFFFFF) return 0;
        HDC hdc = (HDC)wParam;
        DWORD text = m_pOwner->GetNativeEditTextColor();
        // 0 means not set: the native text colour comes first, then the label's, then the
        // manager's default.
        if (text == 0) text = m_pOwner->GetTextColor();
        if (text == 0 && m_pOwner->GetManager()) text = m_pOwner->GetManager()->GetDefaultFontColor();
        ::SetTextColor(hdc, RGB((text >> 16) & 0xFF, (text >> 8) & 0xFF, text & 0xFF));
        // Colours are stored as 0xAARRGGBB while GDI wants red in the lowest byte, so the channels
        // are taken apart and the alpha dropped: 0xFF1E2126 becomes RGB(0x1E, 0x21, 0x26).
        DWORD bk = m_pOwner->GetNativeEditBkColor();
        ::SetBkColor(hdc, RGB((bk >> 16) & 0xFF, (bk >> 8) & 0xFF, bk & 0xFF));
        // Windows does not free a brush returned from this message. One is therefore kept and
        // reused, where a new one per request would use up GDI handles.
        if (m_hBkBrush == NULL) m_hBkBrush = ::CreateSolidBrush(RGB((bk >> 16) & 0xFF, (bk >> 8) & 0xFF, bk & 0xFF));
        return (LRESULT)m_hBkBrush;
    }
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// ----------------------------------------------------------------- CEditUI ----

CEditUI::CEditUI()
    : m_pWindow(NULL), m_uMaxChar(255), m_bReadOnly(false), m_bPasswordMode(false), m_bNumberOnly(false),
      m_iMinNumber(INT_MIN), m_iMaxNumber(INT_MAX), m_cPasswordChar(L'*'), m_iWindowStyls(0), m_nSelStart(-1),
      m_nSelEnd(-1), m_dwTipValueColor(0xFF7A7A7A), m_dwEditbkColor(0xFF1E2126), m_dwEditTextColor(0)
{
    m_uTextStyle = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    SetTextPadding({ 4, 2, 4, 2 });
    // What the user typed is shown as typed, even when it happens to equal a text key.
    m_bResourceText = false;
}

// The window may outlive the control by some messages, so it has to be detached and destroyed
// before the members go.
CEditUI::~CEditUI() { CloseNativeEdit(); }

LPCTSTR CEditUI::GetClass() const { return _T("EditUI"); }

// The result is a void pointer, so a caller must cast it to exactly the class it asked for by
// name.
LPVOID CEditUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"Edit")) return static_cast<CEditUI*>(this);
    return CLabelUI::GetInterface(pstrName);
}

// A disabled edit gives up its tab stop and its cursor along with the rest.
UINT CEditUI::GetControlFlags() const
{
    if (!IsEnabled()) return 0;
    return UIFLAG_SETCURSOR | UIFLAG_TABSTOP;
}

// Computes where the EDIT goes, in the paint window's coordinates. It starts from the text
// rectangle, centres one line in it and clips the result by the ancestors, because the EDIT is a
// child of the paint window and the containers do not clip it themselves.
RECT CEditUI::CalcNativeEditPos() const
{
    RECT rc = TextRect();
    CPaintManagerUI* pm = m_pManager;
    TFontInfo* fi = pm ? pm->GetFontInfo(m_iFont) : NULL;
    const CRichEditUI* rich = static_cast<const CRichEditUI*>(const_cast<CEditUI*>(this)->GetInterface(_T("RichEdit")));
    bool multiline = rich && rich->IsMultiLine();
    if (fi && !multiline) {
        LONG h = fi->tm.tmHeight;
        // A single-line EDIT draws its text at the top, so the window itself is made one line high
        // and centred. For a 30 pixel high rectangle and a 16 pixel font, the top moves down by 7
        // and the height becomes 16.
        if (h < rc.bottom - rc.top) {
            rc.top += ((rc.bottom - rc.top) - h) / 2;
            rc.bottom = rc.top + h;
        }
    }
    // Clip by every ancestor; a hidden ancestor leaves nothing.
    for (CControlUI* p = m_pParent; p != NULL; p = p->GetParent()) {
        if (!p->IsVisible()) {
            ::SetRectEmpty(&rc);
            break;
        }
        RECT client = p->GetClientPos();
        if (!::IntersectRect(&rc, &rc, &client)) {
            ::SetRectEmpty(&rc);
            break;
        }
    }
    return rc;
}

HWND CEditUI::GetNativeWindow() const { return m_pWindow ? m_pWindow->GetHWND() : NULL; }

// Does nothing when a window is already open, so the focus and click events may both call it.
void CEditUI::OpenNativeEdit()
{
    if (m_pWindow != NULL || !IsEnabled() || m_pManager == NULL) return;
    m_pWindow = new CEditWnd();
    m_pWindow->Init(this);
    // Init moves the focus and so runs other handlers, which may close this edit and clear
    // m_pWindow; the pointer is therefore tested again.
    if (m_pWindow && m_pWindow->GetHWND() == NULL) {
        delete m_pWindow;
        m_pWindow = NULL;
    }
    Invalidate();
}

// The order matters: m_pWindow is cleared first, so that a nested call during DestroyWindow
// returns at once, and the window is detached before it is destroyed, so that OnFinalMessage
// leaves this control alone. An object that has no window gets no final message and is deleted
// directly.
void CEditUI::CloseNativeEdit()
{
    if (m_pWindow == NULL) return;
    CEditWnd* w = m_pWindow;
    m_pWindow = NULL;
    w->Detach();
    HWND h = w->GetHWND();
    if (h) ::DestroyWindow(h);
    else delete w;
}

void CEditUI::DoEvent(TEventUI& event)
{
    // With the mouse switched off for this control, mouse events go to the parent as if the edit
    // were not there.
    if (!IsMouseEnabled() && event.Type > UIEVENT__MOUSEBEGIN && event.Type < UIEVENT__MOUSEEND) {
        if (m_pParent != NULL) m_pParent->DoEvent(event);
        else CLabelUI::DoEvent(event);
        return;
    }
    switch (event.Type) {
    case UIEVENT_SETCURSOR:
        if (IsEnabled()) {
            ::SetCursor(::LoadCursor(NULL, m_wCursor ? MAKEINTRESOURCE(m_wCursor) : IDC_IBEAM));
            return;
        }
        break;
    case UIEVENT_WINDOWSIZE:
        // Resizing with an open edit asks the manager to give the focus back to this control.
        if (m_pWindow != NULL && m_pManager) m_pManager->SetFocusNeeded(this);
        return;
    case UIEVENT_SCROLLWHEEL:
        // While the user is editing, the wheel is swallowed so that a surrounding container does
        // not scroll.
        if (m_pWindow != NULL) return;
        break;
    case UIEVENT_SETFOCUS:
        if (IsEnabled()) {
            m_bFocused = true;
            OpenNativeEdit();
            Invalidate();
        }
        return;
    case UIEVENT_KILLFOCUS:
        // The native window is not closed here; it closes itself on its own WM_KILLFOCUS.
        m_bFocused = false;
        Invalidate();
        return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
    case UIEVENT_RBUTTONDOWN:
        if (IsEnabled()) {
            if (m_pManager) m_pManager->ReleaseCapture();
            // Covers a control that is still focused although its window has closed: a click then
            // opens it again without a new focus event.
            if (IsFocused() && m_pWindow == NULL) OpenNativeEdit();
        }
        return;
    case UIEVENT_MOUSEMOVE:
    case UIEVENT_BUTTONUP:
    case UIEVENT_CONTEXTMENU:
        return;
    case UIEVENT_MOUSEENTER:
        if (IsEnabled()) { m_uButtonState |= UISTATE_HOT; Invalidate(); }
        return;
    case UIEVENT_MOUSELEAVE:
        if (IsEnabled()) { m_uButtonState &= ~UISTATE_HOT; Invalidate(); }
        return;
    default:
        break;
    }
    CLabelUI::DoEvent(event);
}

void CEditUI::SetEnabled(bool bEnable)
{
    CControlUI::SetEnabled(bEnable);
    if (!IsEnabled()) {
        // Drops the hot state too, since mouse leave is ignored while the control is disabled and
        // could not clear it.
        m_uButtonState = 0;
        CloseNativeEdit();
    }
}

void CEditUI::SetText(LPCTSTR pstrText)
{
    // Text set by the program is taken as it is; clamping applies to what the user types.
    CDuiString text = pstrText ? pstrText : _T("");
    // Stored before the window is updated, because the window's change notification can lead back
    // into OnEditChanged, which writes m_sText as well.
    m_sText = text;
    if (m_pWindow != NULL && m_pWindow->GetHWND()) {
        ::SetWindowTextW(m_pWindow->GetHWND(), text);
        int n = text.GetLength();
        ::SendMessageW(m_pWindow->GetHWND(), EM_SETSEL, n, n);
    }
    Invalidate();
}

void CEditUI::SetMaxChar(UINT uMax)
{
    m_uMaxChar = uMax;
    // An open window got its limit in Init and has to be told of a new one.
    if (m_pWindow && m_pWindow->GetHWND()) Edit_LimitText(m_pWindow->GetHWND(), m_uMaxChar);
}

UINT CEditUI::GetMaxChar() { return m_uMaxChar; }

void CEditUI::SetReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    if (m_pWindow && m_pWindow->GetHWND()) Edit_SetReadOnly(m_pWindow->GetHWND(), bReadOnly);
    Invalidate();
}

bool CEditUI::IsReadOnly() const { return m_bReadOnly; }
void CEditUI::SetPasswordMode(bool b) { m_bPasswordMode = b; Invalidate(); }
bool CEditUI::IsPasswordMode() const { return m_bPasswordMode; }
void CEditUI::SetPasswordChar(TCHAR c) { m_cPasswordChar = c; Invalidate(); }
TCHAR CEditUI::GetPasswordChar() const { return m_cPasswordChar; }
void CEditUI::SetNumberOnly(bool b) { m_bNumberOnly = b; }
bool CEditUI::IsNumberOnly() const { return m_bNumberOnly; }
void CEditUI::SetMinNumber(int iMin) { m_iMinNumber = iMin; }
int CEditUI::GetMinNumber() const { return m_iMinNumber; }
void CEditUI::SetMaxNumber(int iMax) { m_iMaxNumber = iMax; }
int CEditUI::GetMaxNumber() const { return m_iMaxNumber; }

// Reduces the text to a number within the limits and returns whether it was changed. With a
// minimum of 0, 12a3 becomes 123; with a minimum of -5, -12 becomes -5. Text that needs no
// correction keeps its form, so 007 stays 007.
bool CEditUI::ClampNumberText(CDuiString& sText) const
{
    if (!m_bNumberOnly) return false;
    // Keep an optional leading minus and the digits; parse what is there.
    std::wstring digits;
    const std::wstring& s = sText.str();
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        if ((c >= L'0' && c <= L'9') || (c == L'-' && digits.empty() && m_iMinNumber < 0)) digits += c;
    }
    bool changed = digits != s;
    // Empty text and a lone minus are unfinished input, not numbers, and stay unclamped so that
    // the user can go on typing.
    if (digits.empty() || digits == L"-") {
        if (changed) sText = CDuiString(digits);
        return changed;
    }
    // Parsed in 64 bits so that input beyond the int range can still be compared with the limits
    // instead of wrapping round.
    long long value = _wtoi64(digits.c_str());
    long long clamped = value;
    // INT_MAX and INT_MIN stand for no limit. The minimum is applied last, so it wins if the two
    // contradict each other.
    if (m_iMaxNumber != INT_MAX && clamped > m_iMaxNumber) clamped = m_iMaxNumber;
    if (m_iMinNumber != INT_MIN && clamped < m_iMinNumber) clamped = m_iMinNumber;
    if (clamped != value) {
        // The cast loses nothing: a value that was changed is now one of the two int limits.
        sText.Format(L"%d", (int)clamped);
        return true;
    }
    if (changed) sText = CDuiString(digits);
    return changed;
}

int CEditUI::GetWindowStyls() const { return m_iWindowStyls; }
void CEditUI::SetWindowStyls(int nStyle) { m_iWindowStyls = nStyle; }
LPCTSTR CEditUI::GetNormalImage() { return m_sNormalImage; }
void CEditUI::SetNormalImage(LPCTSTR s) { m_sNormalImage = s; Invalidate(); }
LPCTSTR CEditUI::GetHotImage() { return m_sHotImage; }
void CEditUI::SetHotImage(LPCTSTR s) { m_sHotImage = s; Invalidate(); }
LPCTSTR CEditUI::GetFocusedImage() { return m_sFocusedImage; }
void CEditUI::SetFocusedImage(LPCTSTR s) { m_sFocusedImage = s; Invalidate(); }
LPCTSTR CEditUI::GetDisabledImage() { return m_sDisabledImage; }
void CEditUI::SetDisabledImage(LPCTSTR s) { m_sDisabledImage = s; Invalidate(); }
void CEditUI::SetNativeEditBkColor(DWORD c) { m_dwEditbkColor = c; }
DWORD CEditUI::GetNativeEditBkColor() const { return m_dwEditbkColor; }
void CEditUI::SetNativeEditTextColor(LPCTSTR pStrColor) { m_dwEditTextColor = ParseColor(pStrColor); }
void CEditUI::SetNativeEditTextColor(DWORD dwColor) { m_dwEditTextColor = dwColor; }
DWORD CEditUI::GetNativeEditTextColor() const { return m_dwEditTextColor; }

// Without a window the range is kept for the next Init, so a selection may be set before the edit
// is opened.
void CEditUI::SetSel(long nStartChar, long nEndChar)
{
    if (m_pWindow && m_pWindow->GetHWND()) {
        ::SendMessageW(m_pWindow->GetHWND(), EM_SETSEL, nStartChar, nEndChar);
    } else {
        m_nSelStart = nStartChar;
        m_nSelEnd = nEndChar;
    }
}

void CEditUI::SetSelAll() { SetSel(0, -1); }

void CEditUI::SetReplaceSel(LPCTSTR lpszReplace)
{
    // TRUE makes the replacement undoable. Without a window there is no selection to replace, and
    // the text is added at the end.
    if (m_pWindow && m_pWindow->GetHWND()) ::SendMessageW(m_pWindow->GetHWND(), EM_REPLACESEL, TRUE, (LPARAM)lpszReplace);
    else SetText(m_sText + lpszReplace);
}

void CEditUI::SetTipValue(LPCTSTR pStrTipValue) { m_sTipValue = pStrTipValue; Invalidate(); }
LPCTSTR CEditUI::GetTipValue() { return m_sTipValue; }
void CEditUI::SetTipValueColor(LPCTSTR pStrColor) { m_dwTipValueColor = ParseColor(pStrColor); Invalidate(); }
void CEditUI::SetTipValueColor(DWORD dwColor) { m_dwTipValueColor = dwColor; Invalidate(); }
DWORD CEditUI::GetTipValueColor() { return m_dwTipValueColor; }

void CEditUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    // The base call must come first, because PlaceNativeEdit computes from the control's new
    // rectangle.
    CControlUI::SetPos(rc, bNeedInvalidate);
    PlaceNativeEdit();
}

void CEditUI::Move(SIZE szOffset, bool bNeedInvalidate)
{
    CControlUI::Move(szOffset, bNeedInvalidate);
    PlaceNativeEdit();
}

// Keeps an open window over the control after layout or scrolling. When the control is scrolled
// out of view, the rectangle is empty and the window shrinks to no size but stays open, so editing
// is not interrupted.
void CEditUI::PlaceNativeEdit()
{
    if (m_pWindow == NULL || !m_pWindow->GetHWND()) return;
    RECT rcPos = m_pWindow->CalPos();
    ::SetWindowPos(m_pWindow->GetHWND(), NULL, rcPos.left, rcPos.top, rcPos.right - rcPos.left,
                   rcPos.bottom - rcPos.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEditUI::SetVisible(bool bVisible)
{
    CControlUI::SetVisible(bVisible);
    // The EDIT is a real window and would stay on screen above a hidden control.
    if (!IsVisible()) CloseNativeEdit();
}

void CEditUI::SetInternVisible(bool bVisible)
{
    CControlUI::SetInternVisible(bVisible);
    if (!IsVisible()) CloseNativeEdit();
}

SIZE CEditUI::EstimateSize(SIZE szAvailable)
{
    SIZE sz = CControlUI::EstimateSize(szAvailable);
    // Without a height of its own the edit is one text line high plus a DPI-scaled margin of 10;
    // 16 stands in for the line when there is no font.
    if (sz.cy == 0 && m_pManager) {
        TFontInfo* fi = m_pManager->GetFontInfo(m_iFont);
        sz.cy = (fi ? fi->tm.tmHeight : 16) + m_pManager->GetDPIObj()->Scale(10);
    }
    return sz;
}

// Names are compared without regard to case, and those not known here go on to CLabelUI.
void CEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    auto is = [pstrName](LPCTSTR n) { return NameIs(pstrName, n); };
    if (is(L"readonly")) SetReadOnly(ParseBool(pstrValue));
    else if (is(L"numberonly")) SetNumberOnly(ParseBool(pstrValue));
    else if (is(L"min") || is(L"minnumber")) SetMinNumber(ParseInt(pstrValue));
    else if (is(L"max") || is(L"maxnumber")) SetMaxNumber(ParseInt(pstrValue));
    else if (is(L"password")) SetPasswordMode(ParseBool(pstrValue));
    else if (is(L"passwordchar")) SetPasswordChar(*pstrValue);
    else if (is(L"maxchar")) SetMaxChar((UINT)ParseInt(pstrValue));
    else if (is(L"normalimage")) SetNormalImage(pstrValue);
    else if (is(L"hotimage")) SetHotImage(pstrValue);
    else if (is(L"focusedimage")) SetFocusedImage(pstrValue);
    else if (is(L"disabledimage")) SetDisabledImage(pstrValue);
    else if (is(L"tipvalue")) SetTipValue(pstrValue);
    else if (is(L"tipvaluecolor")) SetTipValueColor(pstrValue);
    else if (is(L"nativebkcolor")) SetNativeEditBkColor(ParseColor(pstrValue));
    else if (is(L"nativetextcolor")) SetNativeEditTextColor(pstrValue);
    else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CEditUI::PaintStatusImage(HDC hDC)
{
    // Focus and enabled state are read afresh at each paint; only the hot bit is kept by the mouse
    // events.
    if (IsFocused()) m_uButtonState |= UISTATE_FOCUSED;
    else m_uButtonState &= ~UISTATE_FOCUSED;
    if (!IsEnabled()) m_uButtonState |= UISTATE_DISABLED;
    else m_uButtonState &= ~UISTATE_DISABLED;
    // The first image that is set and can be drawn wins, in the order disabled, focused, hot,
    // normal. A focused edit under the mouse with no focused image shows its hot image.
    if ((m_uButtonState & UISTATE_DISABLED) && !m_sDisabledImage.IsEmpty() && DrawImage(hDC, m_sDisabledImage)) return;
    if ((m_uButtonState & UISTATE_FOCUSED) && !m_sFocusedImage.IsEmpty() && DrawImage(hDC, m_sFocusedImage)) return;
    if ((m_uButtonState & UISTATE_HOT) && !m_sHotImage.IsEmpty() && DrawImage(hDC, m_sHotImage)) return;
    if (!m_sNormalImage.IsEmpty()) DrawImage(hDC, m_sNormalImage);
}

void CEditUI::PaintText(HDC hDC)
{
    if (m_pManager == NULL) return;
    CDuiString text = GetText();
    DWORD color;
    if (text.IsEmpty()) {
        // The tip is left out while the native window is open, even though the text is still
        // empty.
        if (m_sTipValue.IsEmpty() || m_pWindow != NULL) return;
        // The tip may be a text key, so it is looked up, unlike the user's own text.
        text = CResourceManager::GetInstance()->GetText(m_sTipValue);
        color = m_dwTipValueColor;
    } else {
        // One mask character for each character of the text: abc is drawn as three of them.
        if (m_bPasswordMode) text = CDuiString(std::wstring(text.GetLength(), m_cPasswordChar));
        color = StateTextColor();
    }
    DrawPaddedText(hDC, text, color);
}

// --------------------------------------------------------------- rich edit ----

CRichEditUI::CRichEditUI() : m_bMultiLine(true)
{
    // Replaces the single-line style the CEditUI constructor has set, to agree with m_bMultiLine
    // starting true.
    m_uTextStyle = DT_WORDBREAK | DT_LEFT | DT_TOP;
}

LPCTSTR CRichEditUI::GetClass() const { return _T("RichEditUI"); }

LPVOID CRichEditUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"RichEdit")) return static_cast<CRichEditUI*>(this);
    return CEditUI::GetInterface(pstrName);
}

bool CRichEditUI::IsMultiLine() const { return m_bMultiLine; }

// Changes only the bits for line layout, so a centred or right-aligned text stays so. DrawText
// honours DT_VCENTER only together with DT_SINGLELINE, hence the two go in pairs. The native
// window picks its own style from IsMultiLine when it is created.
void CRichEditUI::SetMultiLine(bool bMultiLine)
{
    m_bMultiLine = bMultiLine;
    if (bMultiLine) m_uTextStyle = (m_uTextStyle & ~(DT_SINGLELINE | DT_VCENTER)) | DT_WORDBREAK;
    else m_uTextStyle = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
}

void CRichEditUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    // Besides this one, rich and wantreturn are accepted without effect and not passed to the base
    // class.
    if (NameIs(pstrName, L"multiline")) SetMultiLine(ParseBool(pstrValue));
    else if (NameIs(pstrName, L"rich") || NameIs(pstrName, L"wantreturn")) {}
    else CEditUI::SetAttribute(pstrName, pstrValue);
}

} // namespace DuiLib
