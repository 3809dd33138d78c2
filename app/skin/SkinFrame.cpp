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

CSkinFrame::CSkinFrame(HWND owner, CControlUI* anchor) : m_owner(owner), m_anchor(anchor)
{
    Create(nullptr, _T("skinframe"), WS_POPUP | WS_VISIBLE, kFrameExStyle);
}

LPCTSTR CSkinFrame::GetWindowClassName() const { return _T("UISkinFrame"); }

UINT CSkinFrame::GetClassStyle() const { return CS_DBLCLKS; }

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
    PlaceUnderAnchor();
    return 0;
}

void CSkinFrame::PlaceUnderAnchor()
{
    if (m_anchor == nullptr) return;
    const RECT anchor = m_anchor->GetPos();
    const SIZE size = m_pm.GetInitSize();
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
        Close(0);
        return 0;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        if (::IsIconic(m_hWnd)) break;
        return wParam == 0 ? TRUE : FALSE;
    case WM_CLOSE:
    case WM_DESTROY:
        break;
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
        param.bgimage = msg.pSender->GetUserData();
        Announce(param);
        RecordImage(true, param.bgimage);
    } else if (name.CompareNoCase(_T("skin_color_btn")) == 0) {
        param.color = true;
        param.bkcolor = msg.pSender->GetBkColor();
        Announce(param);
    } else if (name.CompareNoCase(_T("skin_color")) == 0 || name.CompareNoCase(_T("skin_image")) == 0) {
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(_T("skin_tab"))))
            tabs->SelectItem(name.CompareNoCase(_T("skin_color")) == 0 ? 1 : 0);
    } else if (name.CompareNoCase(_T("skin_reset")) == 0) {
        param.bgimage = kDefaultBackground;
        Announce(param);
        RecordImage(false, kDefaultBackground);
    } else if (name.CompareNoCase(_T("skin_Custom")) == 0) {
        std::wstring path;
        if (!ChooseImageFile(&path)) return;
        param.bgimage = path.c_str();
        Announce(param);
    }
}

void CSkinFrame::Announce(const SkinChangedParam& param) { BroadcastSkinChange(GetSkinChangedObserver(), param); }

void CSkinFrame::RecordImage(bool chosen, LPCTSTR image)
{
    // The user hears of a choice that could not be recorded; the log keeps it too.
    if (!skinchoice::Record(GetSettingsFolder() + L"main.ini", chosen, image))
        WriteLog("main.ini cannot be written; the background choice is not recorded");
}

bool CSkinFrame::ChooseImageFile(std::wstring* path)
{
    wchar_t file[MAX_PATH] = L"*.png";
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = L"(*.png)\0*.png\0(*.*)\0*.*\0\0";
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrDefExt = L"png";
    dialog.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!filedialogs::ShowOpenDialog(&dialog)) return false;
    *path = file;
    return true;
}
