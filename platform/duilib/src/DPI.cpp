// CDPI: monitor DPI queries and rectangle scaling.
#include "Internal.h"

namespace DuiLib {

int CDPI::GetMainMonitorDPI()
{
    // GetDC(NULL) gives the DC of the whole screen, so the answer is the system DPI. A missing DC
    // or a DPI that is not positive both end as 96, the unscaled value.
    HDC hdc = ::GetDC(NULL);
    int dpi = hdc ? ::GetDeviceCaps(hdc, LOGPIXELSX) : 96;
    if (hdc) ::ReleaseDC(NULL, hdc);
    return dpi > 0 ? dpi : 96;
}

int CDPI::GetDPIOfMonitorNearestToPoint(POINT pt)
{
    // Per-monitor DPI needs Windows 8.1; the system DPI is the answer on 7.
    typedef HRESULT(WINAPI * GetDpiForMonitorFn)(HMONITOR, int, UINT*, UINT*);
    HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
    if (shcore) {
        GetDpiForMonitorFn fn = (GetDpiForMonitorFn)(void*)::GetProcAddress(shcore, "GetDpiForMonitor");
        UINT x = 0, y = 0;
        // The 0 asks for the effective DPI. A missing function, a failed call or a zero result all
        // fall through to the system DPI.
        if (fn && SUCCEEDED(fn(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && x > 0) {
            ::FreeLibrary(shcore);
            return (int)x;
        }
        ::FreeLibrary(shcore);
    }
    return GetMainMonitorDPI();
}

void CDPI::Scale(RECT* pRect) const
{
    // A factor of 100 leaves the rectangle untouched. Otherwise each edge is scaled by itself, so
    // the width becomes the difference of two scaled edges.
    if (pRect == NULL || m_nScaleFactor == 100) return;
    pRect->left = Scale((int)pRect->left);
    pRect->top = Scale((int)pRect->top);
    pRect->right = Scale((int)pRect->right);
    pRect->bottom = Scale((int)pRect->bottom);
}

void CDPI::ScaleBack(RECT* pRect) const
{
    if (pRect == NULL || m_nScaleFactor == 100) return;
    pRect->left = ScaleBack((int)pRect->left);
    pRect->top = ScaleBack((int)pRect->top);
    pRect->right = ScaleBack((int)pRect->right);
    pRect->bottom = ScaleBack((int)pRect->bottom);
}

} // namespace DuiLib
