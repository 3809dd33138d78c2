// DPI scale of one paint manager: converts layout units (96 DPI) to pixels and back.
#pragma once

#include "duilib/Core/UIDefine.h"

namespace DuiLib {

class UILIB_API CDPI {
public:
    CDPI() : m_nScaleFactor(100) {}

    // DPI of the primary monitor as the system reports it (96 when unknown).
    static int GetMainMonitorDPI();
    // DPI of the monitor nearest to a point (96 when unknown).
    static int GetDPIOfMonitorNearestToPoint(POINT pt);

    UINT GetDPI() const { return MulDiv(m_nScaleFactor, 96, 100); }
    // Percentage scale: 100 at 96 DPI, 150 at 144 DPI.
    UINT GetScale() const { return m_nScaleFactor; }
    void SetScale(UINT uDPI) { m_nScaleFactor = uDPI ? MulDiv(uDPI, 100, 96) : 100; }

    int Scale(int iValue) const { return MulDiv(iValue, m_nScaleFactor, 100); }
    int ScaleBack(int iValue) const { return MulDiv(iValue, 100, m_nScaleFactor); }
    RECT Scale(RECT rc) const { Scale(&rc); return rc; }
    void Scale(RECT* pRect) const;
    void ScaleBack(RECT* pRect) const;
    RECT ScaleBack(RECT rc) const { ScaleBack(&rc); return rc; }
    SIZE Scale(SIZE sz) const { sz.cx = Scale((int)sz.cx); sz.cy = Scale((int)sz.cy); return sz; }
    POINT Scale(POINT pt) const { pt.x = Scale((int)pt.x); pt.y = Scale((int)pt.y); return pt; }

private:
    int m_nScaleFactor;
};

} // namespace DuiLib
