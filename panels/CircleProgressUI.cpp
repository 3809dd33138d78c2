#include "panels/CircleProgressUI.h"

#include <algorithm>
#include <gdiplus.h>

namespace DuiLib {

namespace {

// Where the ring starts: GDI+ angles run clockwise from three o'clock, so 90 is the bottom.
constexpr float kStartAngle = 90.0f;
// The white centre leaves a ring this wide (not scaled for DPI).
constexpr int kRingWidth = 10;

// A colour with alpha 0 but RGB set is meant opaque, as everywhere in the layouts.
Gdiplus::Color ToGdiplus(DWORD argb)
{
    if (argb != 0 && (argb >> 24) == 0) argb |= 0xFF000000;
    return Gdiplus::Color(static_cast<BYTE>(argb >> 24), static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
                          static_cast<BYTE>(argb));
}

void FillPie(HDC hDC, const RECT& rc, DWORD colour, float start, float sweep)
{
    CRenderEngine::StartupGdiplus();
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::SolidBrush brush(ToGdiplus(colour));
    graphics.FillPie(&brush, static_cast<INT>(rc.left), static_cast<INT>(rc.top),
                     static_cast<INT>(rc.right - rc.left), static_cast<INT>(rc.bottom - rc.top), start, sweep);
}

}  // namespace

CControlUI* CCircleProgressUI::CreateControl()
{
    return new CCircleProgressUI;
}

LPCTSTR CCircleProgressUI::GetClass() const
{
    return _T("CircleProgress");
}

int CCircleProgressUI::GetSweepDegrees() const
{
    const int range = m_nMax - m_nMin;
    if (range <= 0) return 0;
    // Measured from the minimum, so that a range that does not start at 0 still starts empty.
    const float sweep = static_cast<float>(m_nValue - m_nMin) * 1.0f / static_cast<float>(range) * 360.0f;
    return std::max(0, std::min(360, static_cast<int>(sweep)));
}

void CCircleProgressUI::PaintBkColor(HDC hDC)
{
    FillPie(hDC, m_rcItem, m_dwBackColor, 0.0f, 360.0f);
}

void CCircleProgressUI::PaintForeColor(HDC hDC)
{
    const int sweep = GetSweepDegrees();
    if (sweep > 0) FillPie(hDC, m_rcItem, m_dwForeColor, kStartAngle, static_cast<float>(sweep));
    CRenderEngine::StartupGdiplus();
    Gdiplus::Graphics graphics(hDC);
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillEllipse(&white, static_cast<INT>(m_rcItem.left + kRingWidth), static_cast<INT>(m_rcItem.top + kRingWidth),
                         static_cast<INT>(m_rcItem.right - m_rcItem.left - 2 * kRingWidth),
                         static_cast<INT>(m_rcItem.bottom - m_rcItem.top - 2 * kRingWidth));
}

void CCircleProgressUI::PaintForeImage(HDC) {}

}  // namespace DuiLib
