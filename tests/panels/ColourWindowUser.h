// A user of the colour window's modal run: what they do is run from a timer inside the modal loop, once the
// window shows, and they act through clicks at the centres of its named controls.
#pragma once

#include "panels/ColorSelectWnd.h"
#include "tests/ui/UiTestSupport.h"

#include <functional>
#include <utility>

namespace colourwindow {

inline std::function<void(HWND)>& PendingUser()
{
    static std::function<void(HWND)> user;
    return user;
}

inline void CALLBACK ActOnWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND window = FindWindowW(L"ColorSelectWnd", nullptr);
    if (window == nullptr || !IsWindowVisible(window)) return;
    KillTimer(nullptr, id);
    auto user = std::move(PendingUser());
    PendingUser() = nullptr;
    if (user) user(window);
}

// What the user does in the next colour window that opens (call it before starting the modal run).
inline void WhenItOpens(std::function<void(HWND)> user)
{
    PendingUser() = std::move(user);
    SetTimer(nullptr, 0, 50, ActOnWindow);
}

// The window finds its controls through its own paint manager.
inline void ClickOn(HWND window, const wchar_t* name)
{
    auto* self = static_cast<CColorSelectWnd*>(
        reinterpret_cast<DuiLib::CWindowWnd*>(GetWindowLongPtrW(window, GWLP_USERDATA)));
    DuiLib::CControlUI* control = self != nullptr ? self->GetManager()->FindControl(name) : nullptr;
    if (control != nullptr) uitest::Click(window, uitest::Centre(control));
    uitest::Pump(30);
}

// Picks a preset colour and closes the window with the named button ("okbtn" or "laterbtn").
inline void PickPresetAndClose(int preset, const wchar_t* closeButton)
{
    WhenItOpens([preset, closeButton](HWND window) {
        ClickOn(window, (L"color_option_" + std::to_wstring(preset)).c_str());
        ClickOn(window, closeButton);
    });
}

}  // namespace colourwindow
