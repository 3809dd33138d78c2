// A user's pointer on a drawn window of the program: clicks and hovers go to the window as messages at a
// point, and the window's own hit-testing decides which control takes them. Windows a click opens (message
// boxes and the like) are closed from a timer, so that no modal loop keeps the test waiting, and recorded.
#pragma once

#include "UiTestEnvironment.h"

#include "link/TextConvert.h"

#include <string>
#include <vector>

namespace drawn_window {

// The part of the control that shows: its place cut by each container around it and by the window; empty
// when it or one of them is hidden.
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

inline bool Shows(DuiLib::CControlUI* control, HWND window)
{
    const RECT shown = ShownPlace(control, window);
    return !::IsRectEmpty(&shown);
}

inline POINT Centre(const RECT& place) { return {(place.left + place.right) / 2, (place.top + place.bottom) / 2}; }

// The names of the control and of the named containers around it, outermost first.
inline std::wstring Where(DuiLib::CControlUI* control)
{
    std::wstring path;
    for (DuiLib::CControlUI* c = control; c != nullptr; c = c->GetParent())
        if (!c->GetName().IsEmpty()) path = std::wstring(c->GetName().GetData()) + (path.empty() ? L"" : L" > " + path);
    return path;
}

// The windows of this thread other than the main window that a click opened; each is recorded and closed,
// so a modal loop it runs ends and the click returns.
struct StrayWindows {
    static HWND& MainWindow()
    {
        static HWND window = nullptr;
        return window;
    }
    static std::vector<std::string>& Seen()
    {
        static std::vector<std::string> seen;
        return seen;
    }
    static BOOL CALLBACK CloseOne(HWND window, LPARAM)
    {
        if (window == MainWindow() || !::IsWindowVisible(window)) return TRUE;
        wchar_t className[128] = {}, title[128] = {};
        ::GetClassNameW(window, className, 128);
        ::GetWindowTextW(window, title, 128);
        Seen().push_back(WideToUtf8(className) + " \"" + WideToUtf8(title) + "\"");
        ::DestroyWindow(window);
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), CloseOne, 0);
    }
};

// A point of the window's frame, over no control that reacts to the pointer.
constexpr POINT kRestPoint = {1, 1};

class UserPointer {
public:
    explicit UserPointer(HWND window) : m_hwnd(window) { StrayWindows::MainWindow() = window; }

    // A click at the point: the pointer comes, the button goes down and up.
    void ClickAt(POINT at)
    {
        const LPARAM where = MAKELPARAM(at.x, at.y);
        ::PostMessageW(m_hwnd, WM_MOUSEMOVE, 0, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
        ::PostMessageW(m_hwnd, WM_LBUTTONUP, 0, where);
        Settle();
    }

    // A click at the centre of the control's shown place.
    void Click(DuiLib::CControlUI* control) { ClickAt(Centre(ShownPlace(control, m_hwnd))); }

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

private:
    HWND m_hwnd;
};

}  // namespace drawn_window
