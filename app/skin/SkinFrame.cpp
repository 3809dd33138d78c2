/*
 * Runs a popup that is built from skin.xml while its window is being created, and turns clicks on
 * its controls into background changes. Notify passes clicks to OnClick, which fills a
 * SkinChangedParam; Announce broadcasts it and then moves the marks in the frame to match. Picking
 * a listed image or the reset button also writes the choice to main.ini, after the broadcast. The
 * frame lives on the heap and goes away with its window.
 */
#include "app/skin/SkinFrame.h"

#include "app/FileDialogs.h"
#include "app/log/AppLog.h"
#include "app/skin/SkinChoiceFile.h"
#include "app/skin/SkinObserver.h"

using namespace DuiLib;

namespace {

constexpr LPCTSTR kDefaultBackground = _T("common/background.png");
constexpr DWORD kFrameExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;

}  // namespace

CSkinFrame::CSkinFrame(HWND owner, CControlUI* anchor, const SkinChangedParam& shown)
    : m_owner(owner), m_anchor(anchor), m_shown(shown)
{
    // Create sends WM_CREATE before it returns, so OnCreate runs inside this constructor; the
    // owner, anchor and shown background must be stored by then.
    Create(nullptr, _T("skinframe"), WS_POPUP | WS_VISIBLE, kFrameExStyle);
}

LPCTSTR CSkinFrame::GetWindowClassName() const { return _T("UISkinFrame"); }

UINT CSkinFrame::GetClassStyle() const { return CS_DBLCLKS; }

// The window's last message has been handled, so nothing may use the object after this. It must
// have been made with new.
void CSkinFrame::OnFinalMessage(HWND) { delete this; }

std::wstring CSkinFrame::GetSettingsFolder() { return GetAppDataPath(); }

LRESULT CSkinFrame::OnCreate()
{
    SetIcon(128);
    const LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    m_pm.Init(m_hWnd);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(_T("skin.xml"), nullptr, nullptr, &m_pm);
    if (root == nullptr) {
        WriteLog("skin.xml cannot be built; the skin frame stays empty");
        return 0;
    }
    m_pm.AttachDialog(root);
    m_pm.AddNotifier(this);
    // MarkChoice finds its controls by name through the manager, so the layout has to be attached
    // first.
    MarkChoice(m_shown);
    PlaceUnderAnchor();
    return 0;
}

void CSkinFrame::PlaceUnderAnchor()
{
    if (m_anchor == nullptr) return;
    const RECT anchor = m_anchor->GetPos();
    const SIZE size = m_pm.GetInitSize();
    // Lines up the right edges in the owner's client coordinates: an anchor ending at x = 900 and
    // a layout 300 wide give a left edge of 600. Only then is the point turned into screen
    // coordinates.
    POINT topLeft = {anchor.right - size.cx, anchor.bottom};
    ::ClientToScreen(m_owner, &topLeft);
    // The window was made at the system's default size; it takes the layout's.
    ::SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CSkinFrame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg) {
    case WM_CREATE:
        return OnCreate();
    case WM_KILLFOCUS:
        // The focus went elsewhere, not to the frame's own file dialog (the frame is disabled while that
        // runs): closed under the dialog, the frame would be gone when the dialog returns.
        if (::IsWindowEnabled(m_hWnd)) Close(0);
        return 0;
    // With no default handling the client area covers the whole window and no system border is
    // drawn.
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        if (::IsIconic(m_hWnd)) break;
        // Answered here so that the default handling does not repaint a title bar or border; TRUE
        // lets a deactivation go ahead.
        return wParam == 0 ? TRUE : FALSE;
    case WM_CLOSE:
    case WM_DESTROY:
        break;
    // The paint manager sees these messages first, and the base class gets only what it leaves
    // unhandled.
    default: {
        LRESULT result = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
        break;
    }
    }
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void CSkinFrame::Notify(TNotifyUI& msg)
{
    if (msg.sType == DUI_MSGTYPE_CLICK) OnClick(msg);
}

void CSkinFrame::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    SkinChangedParam param;
    if (name.CompareNoCase(_T("skin_image_btn")) == 0) {
        // The control's user data holds the image name; MarkChoice compares the same text to find
        // the chosen picture again.
        param.bgimage = msg.pSender->GetUserData();
        Announce(param);
        RecordImage(true, param.bgimage);
    } else if (name.CompareNoCase(_T("skin_color_btn")) == 0) {
        param.color = true;
        param.bkcolor = msg.pSender->GetBkColor();
        Announce(param);
    } else if (name.CompareNoCase(_T("skin_color")) == 0 || name.CompareNoCase(_T("skin_image")) == 0) {
        ShowPage(name.CompareNoCase(_T("skin_color")) == 0 ? 1 : 0);
    } else if (name.CompareNoCase(_T("skin_reset")) == 0) {
        param.bgimage = kDefaultBackground;
        Announce(param);
        RecordImage(false, kDefaultBackground);
    } else if (name.CompareNoCase(_T("skin_Custom")) == 0) {
        std::wstring path;
        // On cancel nothing is announced, so the background stays as it was.
        if (!ChooseImageFile(&path)) return;
        param.bgimage = path.c_str();
        Announce(param);
    }
}

void CSkinFrame::Announce(const SkinChangedParam& param)
{
    BroadcastSkinChange(GetSkinChangedObserver(), param);
    MarkChoice(param);
}

void CSkinFrame::ShowPage(int page)
{
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(_T("skin_tab")))) tabs->SelectItem(page);
    if (auto* tab = dynamic_cast<COptionUI*>(m_pm.FindControl(page == 1 ? _T("skin_color") : _T("skin_image"))))
        tab->Selected(true, false);
}

// Walks the tab's pages, their rows and the options in each row, setting every option on or off,
// so an earlier mark is cleared in the same pass. For a shown colour, an option named
// skin_color_btn with that background colour is selected and all picture options are cleared. An
// image that matches no option's user data leaves nothing marked and the page unchanged. A control
// of another type is skipped, as is the whole walk when skin_tab is not found.
void CSkinFrame::MarkChoice(const SkinChangedParam& shown)
{
    auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(_T("skin_tab")));
    for (int page = 0; tabs != nullptr && page < tabs->GetCount(); ++page) {
        auto* rows = dynamic_cast<CContainerUI*>(tabs->GetItemAt(page));
        for (int row = 0; rows != nullptr && row < rows->GetCount(); ++row) {
            auto* line = dynamic_cast<CContainerUI*>(rows->GetItemAt(row));
            for (int column = 0; line != nullptr && column < line->GetCount(); ++column) {
                auto* pick = dynamic_cast<COptionUI*>(line->GetItemAt(column));
                if (pick == nullptr) continue;
                const bool colour = pick->GetName().CompareNoCase(_T("skin_color_btn")) == 0;
                const bool chosen = colour ? shown.color && pick->GetBkColor() == shown.bkcolor
                                           : !shown.color && pick->GetUserData().CompareNoCase(shown.bgimage) == 0;
                pick->Selected(chosen, false);
                // Turning the page only when it differs leaves the current one alone after a click
                // on it.
                if (chosen && tabs->GetCurSel() != page)
                    ShowPage(page);
            }
        }
    }
}

void CSkinFrame::RecordImage(bool chosen, LPCTSTR image)
{
    // The user hears of a choice that could not be recorded; the log keeps it too.
    if (!skinchoice::Record(GetSettingsFolder() + L"main.ini", chosen, image))
        WriteLog("main.ini cannot be written; the background choice is not recorded");
}

bool CSkinFrame::ChooseImageFile(std::wstring* path)
{
    filedialogs::FileRequest request;
    // Owning the dialog keeps this frame disabled while it runs, which is what the WM_KILLFOCUS
    // case tests before closing.
    request.owner = m_hWnd;
    request.filter = L"(*.png)\0*.png\0(*.*)\0*.*\0\0";
    request.extension = L"png";
    request.name = L"*.png";
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return filedialogs::ChooseFile(false, request, path);
}
