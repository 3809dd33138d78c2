/*
 * Builds a real window from a layout text and drives it with mouse messages sent straight to its
 * window procedure. The constructor registers the control classes, shows the window and pumps
 * messages until it has reported its initialisation, so tests start from a painted window.
 * Notifications pass through the test's hook into the recorded list that Seen filters. What the
 * window draws is checked through its pending update region and through pixels rendered from the
 * control tree.
 */
#include "ControlTestWindow.h"

#include "panels/AudioRecordUI.h"
#include "panels/ChartViewUI.h"
#include "panels/CircleProgressUI.h"
#include "panels/CloudShareListItemUI.h"
#include "panels/ComboEditContainerElementUI.h"
#include "panels/CustomEditUI.h"
#include "panels/DeviceKeyButtonUI.h"
#include "panels/HandImgButtonUI.h"
#include "panels/HorizontalLayoutOptionUI.h"
#include "panels/RedioMacroButtonUI.h"
#include "panels/SelectPanelUI.h"
#include "panels/WndUI.h"

#include <gdiplus.h>
#include <vector>

namespace paneltest {

namespace {

// A result of MAX_PATH or more means the value didn't fit, and it is treated like an unset
// variable. "C:\data" gives "C:\data\..\skin\"; with nothing set, the path is relative to the
// current folder.
std::wstring SkinFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder + L"..\\skin\\";
}

}  // namespace

void PrepareControls()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    CPaintManagerUI::SetResourceType(UILIB_FILE);
    CPaintManagerUI::SetResourcePath(SkinFolder().c_str());
    struct Registration {
        LPCTSTR name;
        CreateClass create;
    };
    // The names are those a layout uses as element names, so a control missing here can't be
    // created from a layout by its class name.
    const Registration registrations[] = {
        {_T("CCircleProgressUI"), CCircleProgressUI::CreateControl},
        {_T("CChartViewUI"), CChartViewUI::CreateControl},
        {_T("CWndUI"), CWndUI::CreateControl},
        {_T("CSelectPanelUI"), CSelectPanelUI::CreateControl},
        {_T("CDeviceKeyButtonUI"), CDeviceKeyButtonUI::CreateControl},
        {_T("CCloudShareListItemUI"), CCloudShareListItemUI::CreateControl},
        {_T("CComboEditContainerElementUI"), CComboEditContainerElementUI::CreateControl},
        {_T("CHandImgButtonUI"), CHandImgButtonUI::CreateControl},
        {_T("CHandImgSelectButtonUI"), CHandImgSelectButtonUI::CreateControl},
        {_T("CRedioMacroButtonUI"), CRedioMacroButtonUI::CreateControl},
        {_T("CAudioRecordUI"), CAudioRecordUI::CreateControl},
        {_T("CCustomEditUI"), CCustomEditUI::CreateControl},
        {_T("CHorizontalLayoutOptionUI"), CHorizontalLayoutOptionUI::CreateControl},
    };
    for (const Registration& entry : registrations)
        CControlFactory::GetInstance()->RegistControl(entry.name, entry.create);
}

std::wstring WritePng(const wchar_t* name, int w, int h, const std::function<DWORD(int, int)>& colourAt)
{
    // GDI+ has to be running before the first Bitmap is made.
    CRenderEngine::StartupGdiplus();
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name;
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(colourAt(x, y)));
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // Sized in bytes and not in entries, because the encoder records are followed by the strings
    // they point to.
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) bitmap.Save(path.c_str(), &encoders[i].Clsid, nullptr);
    return path;
}

ControlWindow::ControlWindow(const std::wstring& layout, int width, int height) : uitest::XmlWindow(layout)
{
    // Comes before Create, so the classes named in the layout are known by the time the window is
    // built.
    PrepareControls();
    // Shown without activation: Wine without a window manager waits up to 2 s when an activated window is
    // destroyed.
    Create(nullptr, L"controls", WS_POPUP, 0, 100, 100, width, height);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    uitest::PumpUntil([this] { return Count(L"windowinit") > 0; });
    ::UpdateWindow(m_hWnd);
}

ControlWindow::~ControlWindow()
{
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

// The hook gets the same message object that is then passed on, so a change it makes is also seen
// by the base class.
void ControlWindow::Notify(TNotifyUI& msg)
{
    if (onNotify) onNotify(msg);
    uitest::XmlWindow::Notify(msg);
}

// Focus changes are left out because clicks cause them as a side effect, and expected lists would
// have to name them all.
std::vector<std::wstring> ControlWindow::Seen(const std::wstring& sender) const
{
    std::vector<std::wstring> types;
    for (const uitest::Seen& s : seen)
        if ((sender.empty() || s.sender == sender) && s.type != L"setfocus" && s.type != L"killfocus")
            types.push_back(s.type + L":" + s.sender);
    return types;
}

void ControlWindow::Move(POINT to, WPARAM keys)
{
    ::SendMessageW(m_hWnd, WM_MOUSEMOVE, keys, MAKELPARAM(to.x, to.y));
}

void ControlWindow::Click(POINT at)
{
    uitest::Click(m_hWnd, at);
}

// This is the order in which Windows reports a double click: the second press arrives as
// WM_LBUTTONDBLCLK in place of a button-down. As the messages are sent directly, the system's
// double-click time plays no part.
void ControlWindow::DoubleClick(POINT at)
{
    const LPARAM point = MAKELPARAM(at.x, at.y);
    Move(at);
    ::SendMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, point);
    ::SendMessageW(m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
    ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, point);
}

void ControlWindow::Drag(POINT from, POINT to)
{
    Move(from);
    ::SendMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    // Gives the control a move on the way as well as one at the end. A drag from (100, 60) to (40,
    // 30) passes (70, 45).
    const POINT halfway = {(from.x + to.x) / 2, (from.y + to.y) / 2};
    Move(halfway, MK_LBUTTON);
    Move(to, MK_LBUTTON);
    ::SendMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

bool ControlWindow::HadPendingPaint()
{
    // Asked before UpdateWindow, which paints and so empties the update region. Each call
    // therefore reports only what became invalid since the last paint.
    const bool pending = ::GetUpdateRect(m_hWnd, nullptr, FALSE) != FALSE;
    ::UpdateWindow(m_hWnd);
    return pending;
}

DWORD ControlWindow::PixelAt(int x, int y)
{
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // Rendered afresh at client size, so other windows lying over this one don't affect the
    // result.
    uitest::Snapshot shot(m_pm.GetRoot(), client);
    return shot.At(x, y);
}

}  // namespace paneltest
