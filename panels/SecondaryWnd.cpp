#include "panels/SecondaryWnd.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CSecondaryWnd, WindowImplBase)
DUI_END_MESSAGE_MAP()

LRESULT CSecondaryWnd::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool&)
{
    // The handled flag stays as it is, so the library's own key processing goes on.
    if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE))
        return ResponseDefaultKeyEvent(wParam);
    return 0;
}
