/*
 * Finds the taskbar and moves a menu's anchor and alignment to suit the screen edge it occupies.
 */
#include "app/TrayMenuPlacement.h"

namespace TrayMenuPlacement {

void AwayFromTaskbar(const RECT& taskbar, POINT& anchor, DWORD& alignment)
{
    const LONG width = taskbar.right - taskbar.left;
    const LONG height = taskbar.bottom - taskbar.top;
    // The empty rectangle that stands for no taskbar lands here with width and height both 0, so
    // neither test holds and anchor and alignment stay as passed.
    if (taskbar.left == 0 && taskbar.top == 0) {
        if (height < width) {  // along the top
            anchor.y = height + 1;
            alignment = kTop | kRight;
        }
        if (height > width) {  // along the left
            anchor.x = width + 1;
            alignment = kLeft | kBottom;
        }
    } else if (taskbar.left == 0 && taskbar.top > 0) {  // along the bottom
        // A taskbar whose top is at 1040 puts the anchor at y 1020; x stays at the caller's
        // position.
        anchor.y = taskbar.top - 20;
        alignment = kRight | kBottom;
    } else if (taskbar.left > 0 && taskbar.top == 0) {  // along the right
        anchor.x = taskbar.left - 1;
        alignment = kRight | kBottom;
    }
}

RECT FindTaskbarRect()
{
    RECT rect = {};
    HWND taskbar = ::FindWindowW(L"Shell_TrayWnd", L"");
    if (taskbar == nullptr || !::GetWindowRect(taskbar, &rect))
        rect = RECT{};
    return rect;
}

}  // namespace TrayMenuPlacement
