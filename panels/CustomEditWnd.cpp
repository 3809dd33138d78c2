/*
 * Runs a native edit control on top of its owner and keeps the two in step. Open creates and fills
 * the window, HandleMessage then routes typing to OnTextChanged, Enter to OnReturn and colour
 * requests to OnColourRequest, and OnFinalMessage unlinks the owner and deletes the object. A
 * layered paint window needs a different path: the edit is a popup registered with the paint
 * manager, and its caret is drawn by hand. m_owner becomes null after Detach, so handlers test it
 * before use.
 */
#include "panels/CustomEditWnd.h"

#include "panels/CustomEditUI.h"

#include <climits>
#include <cwchar>
#include <string>
#include <windowsx.h>

using namespace DuiLib;

namespace {

// Blinks the caret that a layered window has to draw itself.
constexpr UINT_PTR kCaretTimer = 6553;
// The native edit's background once the owner asks for its own colours.
constexpr DWORD kNativeBackground = 0xFF161616;
// Compared with the owner's native background colour: this value means that the edit keeps its
// standard look.
constexpr DWORD kSystemColours = 0xFFFFFFFF;

COLORREF ToColorRef(DWORD argb)
{
    // COLORREF holds red in the lowest byte, the reverse of the ARGB order, and has no alpha:
    // 0xFF112233 becomes 0x00332211.
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
}

std::wstring WindowText(HWND hwnd)
{
    const int length = ::GetWindowTextLengthW(hwnd);
    // One character more than the text, because GetWindowTextW also writes the terminating null;
    // the resize below drops it again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::GetWindowTextW(hwnd, &text[0], length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The typed text held to the owner's range; unchanged when it is inside it or the owner takes any text.
bool ClampToRange(const CCustomEditUI& owner, std::wstring& text)
{
    // Nothing typed yet is no number to hold to the range.
    if (!owner.IsNumberOnly() || text.empty()) return false;
    // wcstol stops at LONG_MAX or LONG_MIN for a number that is too long, so an overlong entry
    // still counts as above the maximum.
    const long value = wcstol(text.c_str(), nullptr, 10);
    long clamped = value;
    // INT_MAX and INT_MIN mean that the side has no limit. With a maximum of 255, "300" gives 255
    // and the text becomes "255".
    if (owner.GetMaxNumber() != INT_MAX && clamped > owner.GetMaxNumber()) clamped = owner.GetMaxNumber();
    else if (owner.GetMinNumber() != INT_MIN && clamped < owner.GetMinNumber()) clamped = owner.GetMinNumber();
    // An in-range value keeps its text as typed, so "007" is not rewritten as "7".
    if (clamped == value) return false;
    text = std::to_wstring(clamped);
    return true;
}

}  // namespace

LPCTSTR CCustomEditWnd::GetWindowClassName() const
{
    return _T("EditWnd");
}

LPCTSTR CCustomEditWnd::GetSuperClassName() const
{
    return WC_EDIT;
}

bool CCustomEditWnd::IsLayered() const
{
    return m_owner != nullptr && m_owner->GetManager() != nullptr && m_owner->GetManager()->IsLayered();
}

bool CCustomEditWnd::Open(CCustomEditUI* owner)
{
    // Set before anything else: IsLayered reads it, and WM_CREATE arrives while Create is still
    // running.
    m_owner = owner;
    CPaintManagerUI* manager = owner->GetManager();
    if (manager == nullptr) return false;
    RECT pos = owner->CalcNativeEditPos();
    UINT style = ES_AUTOHSCROLL;
    // A popup is placed in screen coordinates, a child in those of its parent. With the paint
    // window at (100, 200), a popup position of (10, 20) becomes (110, 219).
    if (IsLayered()) {
        style |= WS_POPUP | WS_VISIBLE;
        RECT window;
        ::GetWindowRect(manager->GetPaintWindow(), &window);
        ::OffsetRect(&pos, window.left, window.top - 1);
    } else {
        style |= WS_CHILD;
    }
    const UINT textStyle = owner->GetTextStyle();
    if (textStyle & DT_CENTER) style |= ES_CENTER;
    else if (textStyle & DT_RIGHT) style |= ES_RIGHT;
    if (owner->IsPasswordMode()) style |= ES_PASSWORD;
    // Digits only, as the range check expects numbers.
    if (owner->IsNumberOnly()) style |= ES_NUMBER;
    if (Create(manager->GetPaintWindow(), nullptr, style, 0, pos) == nullptr) return false;

    SetWindowFont(m_hWnd, manager->GetFont(owner->GetFont()), TRUE);
    Edit_LimitText(m_hWnd, owner->GetMaxChar());
    if (owner->IsPasswordMode()) Edit_SetPasswordChar(m_hWnd, owner->GetPasswordChar());
    ::SetWindowTextW(m_hWnd, owner->GetText());
    Edit_SetModify(m_hWnd, FALSE);
    ::SendMessageW(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    Edit_Enable(m_hWnd, owner->IsEnabled());
    Edit_SetReadOnly(m_hWnd, owner->IsReadOnly());
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, ::GetWindowLongPtrW(m_hWnd, GWL_STYLE) | owner->GetWindowStyls());
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    ::SetFocus(m_hWnd);
    const int length = ::GetWindowTextLengthW(m_hWnd);
    ::SendMessageW(m_hWnd, EM_SETSEL, 0, length > 0 ? length : 1);
    // Set last, so that the change raised by filling in the owner's text above is not taken for
    // typing and reported.
    m_initialised = true;
    return true;
}

// The last call the window gets, and the place where the object frees itself; it must therefore
// have been created with new, as OpenOrSelect does.
void CCustomEditWnd::OnFinalMessage(HWND)
{
    if (m_owner != nullptr) {
        m_owner->Invalidate();
        if (IsLayered()) m_owner->GetManager()->RemoveNativeWindow(m_hWnd);
        // Lets the next UIEVENT_COMMAND open a new window instead of selecting text in this one.
        m_owner->m_window = nullptr;
    }
    if (m_backgroundBrush != nullptr) ::DeleteObject(m_backgroundBrush);
    delete this;
}

void CCustomEditWnd::OnTextChanged()
{
    if (!m_initialised || m_owner == nullptr || m_syncing) return;
    std::wstring text = WindowText(m_hWnd);
    if (ClampToRange(*m_owner, text)) {
        // Writing the clamped value back raises another change, which must not report twice.
        m_syncing = true;
        ::SetWindowTextW(m_hWnd, text.c_str());
        m_syncing = false;
    }
    // The control gets the text before the notification goes out, so a handler that reads the
    // control sees the new value.
    m_owner->SetText(text.c_str());
    if (m_owner->IsFocused()) {
        // Rewriting a clamped text moves the caret, so it is put at the end: for "255" the
        // selection is 3 to 3, which is a bare caret.
        const int length = static_cast<int>(text.size());
        ::SendMessageW(m_hWnd, EM_SETSEL, length, length);
    }
    CCustomEditUI* owner = m_owner;
    if (CPaintManagerUI* manager = owner->GetManager()) manager->SendNotify(owner, DUI_MSGTYPE_TEXTCHANGED, 0, 0, false);
    if (m_owner != nullptr && IsLayered()) m_owner->Invalidate();
}

LRESULT CCustomEditWnd::OnColourRequest(HDC hdc)
{
    if (m_owner == nullptr || m_owner->GetNativeEditBkColor() == kSystemColours) return 0;
    ::SetBkMode(hdc, TRANSPARENT);
    // Zero counts as "not set": the colour falls back from the native edit's to the control's text
    // colour, then to the manager's default.
    DWORD textColour = m_owner->GetNativeEditTextColor();
    if (textColour == 0) textColour = m_owner->GetTextColor();
    if (textColour == 0 && m_owner->GetManager() != nullptr) textColour = m_owner->GetManager()->GetDefaultFontColor();
    ::SetTextColor(hdc, ToColorRef(textColour));
    // Created on the first request and kept until OnFinalMessage, since the edit paints with the
    // brush after this call has returned. The owner's colour is set to the same value so that both
    // agree.
    if (m_backgroundBrush == nullptr) {
        m_owner->SetNativeEditBkColor(kNativeBackground);
        m_backgroundBrush = ::CreateSolidBrush(ToColorRef(kNativeBackground));
    }
    return reinterpret_cast<LRESULT>(m_backgroundBrush);
}

void CCustomEditWnd::OnReturn()
{
    CCustomEditUI* owner = m_owner;
    CPaintManagerUI* manager = owner->GetManager();
    if (manager == nullptr) return;
    manager->SendNotify(owner, DUI_MSGTYPE_RETURN, 0, 0, false);
    // The control hears the Enter key too, so that a list row holding it can act on it.
    if (m_owner == nullptr) return;
    TEventUI event = {};
    event.Type = UIEVENT_KEYDOWN;
    event.pSender = owner;
    event.chKey = VK_RETURN;
    event.ptMouse = manager->GetMousePos();
    event.dwTimestamp = ::GetTickCount();
    event.wParam = VK_RETURN;
    owner->Event(event);
}

void CCustomEditWnd::DrawCaret(HDC hdc)
{
    if (m_owner == nullptr || !m_owner->IsEnabled() || !m_caretVisible) return;
    POINT caret = {0, 0};
    ::GetCaretPos(&caret);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // One pixel wide and as high as the client area: a caret at x = 12 in a window 20 high gives
    // (12, 0, 13, 20).
    const RECT line = {caret.x, client.top, caret.x + 1, client.bottom};
    CRenderEngine::DrawColor(hdc, line, 0xFF000000);
}

LRESULT CCustomEditWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        if (IsLayered()) {
            m_owner->GetManager()->AddNativeWindow(m_owner, m_hWnd);
            ::SetTimer(m_hWnd, kCaretTimer, ::GetCaretBlinkTime(), nullptr);
        }
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        // Posted, not sent, so that the window is destroyed only after the focus change has been
        // handled.
        PostMessage(WM_CLOSE);
        return result;
    }
    // Edit notifications go to the parent window; the OCM_ messages are those notifications
    // reflected back to the edit.
    case OCM_COMMAND:
        if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_CHANGE) OnTextChanged();
        else if (GET_WM_COMMAND_CMD(wParam, lParam) == EN_UPDATE) ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && m_owner != nullptr) {
            OnReturn();
        } else if (wParam == VK_TAB && IsLayered()) {
            // A popup is outside the paint window, so Tab is passed to the manager by hand to move
            // on to the next control.
            m_owner->GetManager()->SetNextTabControl();
            return 0;
        }
        break;
    case WM_CHAR:
        // A single-line edit beeps at Enter; the key has been handled on its way down.
        if (wParam == VK_RETURN) return 0;
        break;
    case WM_TIMER:
        if (wParam == kCaretTimer) {
            m_caretVisible = !m_caretVisible;
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            return 0;
        }
        break;
    case WM_PRINT:
        if (IsLayered()) {
            // The edit draws itself first; the caret goes on top, or the edit's background would
            // cover it.
            const LRESULT result = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
            DrawCaret(reinterpret_cast<HDC>(wParam));
            return result;
        }
        break;
    case OCM_CTLCOLOREDIT:
    case OCM_CTLCOLORSTATIC:
        return OnColourRequest(reinterpret_cast<HDC>(wParam));
    default:
        break;
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}
