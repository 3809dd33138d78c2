/*
 * Shows a modal message box and turns the button the user clicks into a result number. ShowMsgWnd
 * drives it all: it closes a box that is still open, creates the new window, fills in the texts,
 * DPI and buttons, fits the size to the message and then blocks in the modal loop. Clicks reach
 * OnClick, whose Close call ends that loop with the result. Two file-level globals name the
 * running box for the rest of the program, and the setters need the window created first, since
 * they look controls up by name.
 */
#include "panels/MsgWnd.h"
#include "panels/WindowDpi.h"

#include "link/DebugOutput.h"

#include <algorithm>
#include <cwchar>

using namespace DuiLib;

namespace {

// Set together by ShowMsgWnd just before the modal loop. They have no lock, so they belong to the
// UI thread.
HWND g_msgWnd = nullptr;
CMsgWnd* g_msgWndObject = nullptr;

// Heights of the box around its message, in layout units: title bar, rule and button row.
constexpr int kHeightAroundMessage = 40 + 1 + 60;

// Accepts quarter steps of 96, from 48 (50%) to 192 (200%); 216, which is 225%, is refused.
bool IsSupportedDpi(int dpi)
{
    for (int supported : {48, 72, 96, 120, 144, 168, 192})
        if (dpi == supported)
            return true;
    return false;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(CMsgWnd, WindowImplBase)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CMsgWnd::OnClick)
DUI_END_MESSAGE_MAP()

CMsgWnd::CMsgWnd() = default;

CMsgWnd::~CMsgWnd()
{
    // Compared first, because the global may already name a newer box that must stay registered.
    if (g_msgWndObject == this)
        g_msgWndObject = nullptr;
}

LPCTSTR CMsgWnd::GetWindowClassName() const
{
    return _T("MsgWnd");
}

void CMsgWnd::OnFinalMessage(HWND hWnd)
{
    WindowImplBase::OnFinalMessage(hWnd);
    if (g_msgWndObject == this)
        g_msgWndObject = nullptr;
    // This has to be the last step, as no member may be touched after it. A box run by ShowMsgWnd
    // skips it, because that call deletes the object itself.
    if (!m_ownedByCaller)
        delete this;
}

void CMsgWnd::InitWindow()
{
    m_pCloseBtn = m_pm.FindControl(_T("closebtn"));
}

CDuiString CMsgWnd::GetSkinFile()
{
    return _T("XML_MSG");
}

void CMsgWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    CDuiString name = msg.pSender->GetName();
    name.MakeLower();
    // The close button is matched by the pointer InitWindow found, the other two by lower-cased
    // name. A layout without "closebtn" leaves the pointer null, which cannot match, since a null
    // sender has already returned.
    if (msg.pSender == m_pCloseBtn) {
        Close(MSGWND_RESULT_CLOSE);
    } else if (name == _T("confirm_btn")) {
        Close(MSGWND_RESULT_CONFIRM);
    } else if (name == _T("cancel_btn")) {
        Close(MSGWND_RESULT_CANCEL);
    }
}

LRESULT CMsgWnd::OnSysCommand(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Leaves the system command unhandled, so it goes on to default processing instead of the base
    // class's version.
    bHandled = FALSE;
    return 0;
}

LRESULT CMsgWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    bHandled = FALSE;
    if (uMsg == WM_DPICHANGED) ApplyDpiChange(m_hWnd, m_pm, wParam, lParam);
    // Asked for its text, the box answers with the message it shows, as a system message box's text can be
    // read (the window's own caption stays the name it is found by).
    if (uMsg == WM_GETTEXT || uMsg == WM_GETTEXTLENGTH) {
        CControlUI* message = m_pm.FindControl(_T("MessageText"));
        if (message == nullptr) return 0;
        bHandled = TRUE;
        const CDuiString text = message->GetText();
        const size_t length = static_cast<size_t>(text.GetLength());
        if (uMsg == WM_GETTEXTLENGTH) return static_cast<LRESULT>(length);
        auto* buffer = reinterpret_cast<wchar_t*>(lParam);
        const size_t room = static_cast<size_t>(wParam);
        if (buffer == nullptr || room == 0) return 0;
        // The room counts the terminating null, so one place is kept for it: a 10-character text
        // with room for 5 copies 4 characters, ends them and returns 4.
        const size_t copied = std::min(length, room - 1);
        std::wmemcpy(buffer, text.GetData(), copied);
        buffer[copied] = L'\0';
        return static_cast<LRESULT>(copied);
    }
    return 0;
}

void CMsgWnd::Notify(TNotifyUI& msg)
{
    WindowImplBase::Notify(msg);
}

void CMsgWnd::SetTitle(LPCTSTR text)
{
    if (text == nullptr || text[0] == _T('\0'))
        return;
    if (CControlUI* title = m_pm.FindControl(_T("MessageTitle")))
        title->SetText(text);
}

void CMsgWnd::SetMessage(LPCTSTR text, bool resourceText)
{
    if (text == nullptr || text[0] == _T('\0'))
        return;
    if (CControlUI* message = m_pm.FindControl(_T("MessageText"))) {
        // The flag is set before the text, so the text is already marked as a key or as ready text
        // when it arrives.
        message->SetResourceText(resourceText);
        message->SetText(text);
    }
}

void CMsgWnd::SetDPI(int dpi)
{
    if (dpi == m_dpi)
        return;
    if (IsSupportedDpi(dpi)) {
        m_dpi = dpi;
    } else {
        // An unlisted value such as 100 is logged and replaced by 96, so m_dpi only holds
        // supported values.
        DebugOutput(L"MSG_WND DPI SET ERROR");
        m_dpi = 96;
    }
    CPaintManagerUI::SetAllDPI(m_dpi);
}

void CMsgWnd::SetButtons(int buttons)
{
    CControlUI* confirm = m_pm.FindControl(_T("confirm_btn"));
    CControlUI* cancel = m_pm.FindControl(_T("cancel_btn"));
    // An unknown button set changes nothing, and the layout's own visibility stays.
    if (buttons != MSGWND_CONFIRM && buttons != MSGWND_CONFIRM_AND_CANCEL)
        return;
    if (confirm != nullptr)
        confirm->SetVisible(true);
    if (cancel != nullptr)
        cancel->SetVisible(buttons == MSGWND_CONFIRM_AND_CANCEL);
}

// Measures the message with the label's own font, first at the present width and again if a long
// word needs more, then resizes label and window. It needs the text and DPI set beforehand, as
// both change what is measured.
void CMsgWnd::FitToMessage()
{
    CControlUI* control = m_pm.FindControl(_T("MessageText"));
    auto* label = control != nullptr ? static_cast<CLabelUI*>(control->GetInterface(_T("Label"))) : nullptr;
    if (label == nullptr || label->GetText().IsEmpty() || m_hWnd == nullptr)
        return;
    const CDuiString text = label->GetText();
    const RECT padding = label->GetTextPadding();  // scaled already
    const int padX = padding.left + padding.right;
    const int padY = padding.top + padding.bottom;

    // Sizes below are of the client area; the window's frame, if any, is added back at the end.
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    RECT frame = {};
    ::GetWindowRect(m_hWnd, &frame);
    const int frameX = (frame.right - frame.left) - client.right;
    const int frameY = (frame.bottom - frame.top) - client.bottom;
    MONITORINFO monitor = {sizeof(monitor)};
    ::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    // Nine tenths of the work area, less the frame: 1920 pixels across with no frame allows a
    // client width of 1728.
    const int maxWidth = (monitor.rcWork.right - monitor.rcWork.left) * 9 / 10 - frameX;
    const int maxHeight = (monitor.rcWork.bottom - monitor.rcWork.top) * 9 / 10 - frameY;

    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ oldFont = ::SelectObject(dc, m_pm.GetFont(label->GetFont()));
    // DT_CALCRECT draws nothing and only returns the size the wrapped text needs. DT_NOPREFIX
    // makes an ampersand count as a visible character.
    auto measure = [&](int width) {
        RECT area = {0, 0, width - padX, 0};
        ::DrawTextW(dc, text.GetData(), -1, &area, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return area;
    };
    int width = client.right;
    RECT area = measure(width);
    // A word longer than a line (a file path) does not break: the box widens for it.
    if (area.right > width - padX) {
        // With a width of 400, padding of 40 and a word of 500, the box becomes 540 wide. It is
        // measured again because wider lines can need fewer rows.
        width = std::min(maxWidth, static_cast<int>(area.right) + padX);
        area = measure(width);
    }
    ::SelectObject(dc, oldFont);
    ::ReleaseDC(m_hWnd, dc);

    // A label without a height of its own is one line high: it gets the height of its lines.
    CDPI* dpi = m_pm.GetDPIObj();
    const int textHeight = (area.bottom - area.top) + padY;
    const int around = dpi->Scale(kHeightAroundMessage);
    // The box never becomes lower than it is now unless the monitor limit demands it. With a
    // client height of 200, 101 around the message and 150 of text, it grows to 251.
    const int height = std::min(maxHeight, std::max(static_cast<int>(client.bottom), around + textHeight));
    // The measured pixels go back to layout units here; the extra unit makes up for what rounding
    // may drop.
    label->SetFixedHeight(dpi->ScaleBack(std::min(textHeight, height - around)) + 1);
    if (width != client.right || height != client.bottom)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, width + frameX, height + frameY,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CMsgWnd* CMsgWnd::Current()
{
    return g_msgWndObject;
}

HWND GetMsgWndHandle()
{
    return g_msgWnd;
}

int ShowMsgWnd(HWND parent, LPCTSTR title, LPCTSTR message, int dpi, int textIsKey, int buttons)
{
    if (g_msgWnd != nullptr) {
        HWND previous = g_msgWnd;
        // Cleared before the message is sent, because SendMessageW returns only after the old box
        // has processed the close, and code running meanwhile should find no open box.
        g_msgWnd = nullptr;
        ::SendMessageW(previous, WM_CLOSE, 0, 0);
    }

    CMsgWnd* box = new CMsgWnd();
    // Set before Create, so that a window that ends during creation does not delete the object
    // that the failure branch deletes too.
    box->m_ownedByCaller = true;
    if (box->Create(parent, _T("msgwnd"), WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, nullptr) == nullptr) {
        delete box;
        return MSGWND_RESULT_CANCEL;
    }
    box->SetTitle(title);
    box->SetMessage(message, textIsKey != 0);
    box->SetDPI(dpi);
    box->SetButtons(buttons);
    // Fitting comes after text, DPI and buttons, and centring after fitting, since the position
    // depends on the final size.
    box->FitToMessage();

    HWND handle = box->GetHWND();
    g_msgWnd = handle;
    g_msgWndObject = box;
    box->CenterWindow();
    const int result = static_cast<int>(box->ShowModal());
    // Cleared only while they still name this box, so the entry of another box is left alone.
    if (g_msgWnd == handle)
        g_msgWnd = nullptr;
    if (g_msgWndObject == box)
        g_msgWndObject = nullptr;
    // The window must be gone before its object is deleted, because its last messages still run
    // through the object.
    if (::IsWindow(handle))
        ::DestroyWindow(handle);
    delete box;
    return result;
}
