// A user's clicks on the drawn main window: the pointer comes, the button goes down and up at a point of the
// window, and the window's own hit-testing decides which control takes it. A window that a click opens on
// this thread is recorded and closed from a timer, so a modal loop it runs ends and the click returns.
#pragma once

#include "UiTestEnvironment.h"

#include "link/TextConvert.h"

#include <string>
#include <vector>

namespace window_clicks {

// The part of the control that shows: its place cut by each container around it; empty when it or one of
// them is hidden.
inline RECT ShownPlace(DuiLib::CControlUI* control, HWND window)
{
    RECT shown = control->GetPos();
    RECT client;
    ::GetClientRect(window, &client);
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
        if (!c->IsVisible()) return RECT{};
        const RECT outer = c->GetPos();
        ::IntersectRect(&shown, &shown, &outer);
    }
    ::IntersectRect(&shown, &shown, &client);
    return shown;
}

inline bool IsShown(DuiLib::CControlUI* control, HWND window)
{
    const RECT shown = ShownPlace(control, window);
    return !::IsRectEmpty(&shown);
}

inline POINT CentreOf(const RECT& place) { return {(place.left + place.right) / 2, (place.top + place.bottom) / 2}; }

inline bool EnabledWithParents(DuiLib::CControlUI* control)
{
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->IsEnabled()) return false;
    return true;
}

// The control's path of names, outermost first.
inline std::wstring Where(DuiLib::CControlUI* control)
{
    std::wstring path;
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->GetName().IsEmpty()) path = std::wstring(c->GetName().GetData()) + (path.empty() ? L"" : L" > " + path);
    return path;
}

// The windows of this thread other than the main window that a click opened; each is recorded and closed.
struct StrayWindows {
    static inline HWND mainWindow = nullptr;
    static inline std::vector<std::string> seen;

    static BOOL CALLBACK CloseOne(HWND window, LPARAM)
    {
        if (window == mainWindow || !::IsWindowVisible(window)) return TRUE;
        wchar_t className[128] = {}, title[128] = {};
        ::GetClassNameW(window, className, 128);
        ::GetWindowTextW(window, title, 128);
        seen.push_back(WideToUtf8(className) + " \"" + WideToUtf8(title) + "\"");
        ::DestroyWindow(window);
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) { ::EnumThreadWindows(::GetCurrentThreadId(), CloseOne, 0); }
};

// A point of the window's frame, over no control that reacts to the pointer.
constexpr POINT kRestPoint = {1, 1};

class Clicker {
public:
    explicit Clicker(HWND window) : m_hwnd(window) { StrayWindows::mainWindow = window; }

    // A user's click at the point: the pointer comes, the button goes down and up.
    void ClickAt(POINT at)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        ::PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONUP, 0, where);
        Settle();
    }

    // A click at the centre of the control's shown place.
    void Click(DuiLib::CControlUI* control) { ClickAt(CentreOf(ShownPlace(control, m_hwnd))); }

    // The pointer rests over the point (the control under it shows its hover look).
    void HoverAt(POINT at)
    {
        ::PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        Settle();
    }

    // Handles what the input set off, closing any window it opened.
    void Settle()
    {
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, StrayWindows::OnTimer);
        PumpFor(15);
        ::KillTimer(nullptr, timer);
    }

    HWND Window() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

}  // namespace window_clicks
