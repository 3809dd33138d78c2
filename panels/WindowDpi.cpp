/*
 * Applies a DPI change to a window: the paint manager is rescaled, the window is moved and
 * resized, then the root is laid out again.
 */
#include "panels/WindowDpi.h"

bool ApplyDpiChange(HWND window, DuiLib::CPaintManagerUI& manager, WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0 || !DuiLib::IsMessageFromOwnThread()) return false;
    // The new DPI is in place before SetWindowPos, so the resize already works with it.
    manager.SetDPI(LOWORD(wParam));
    manager.ResetDPIAssets();
    const auto* rect = reinterpret_cast<const RECT*>(lParam);
    ::SetWindowPos(window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (DuiLib::CControlUI* root = manager.GetRoot()) root->NeedUpdate();
    return true;
}
