// A progress value drawn as a ring: a disc in the background colour, a pie of the value in the fore colour
// from the bottom clockwise, and a white centre.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CCircleProgressUI : public CProgressUI {
public:
    static CControlUI* CreateControl();

    CCircleProgressUI() = default;
    ~CCircleProgressUI() override = default;

    LPCTSTR GetClass() const override;  // "CircleProgress"
    void PaintBkColor(HDC hDC) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

    // Whole degrees of the value's pie; 0 when the range is empty.
    int GetSweepDegrees() const;
};

}  // namespace DuiLib
