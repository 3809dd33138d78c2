// A chart control the skin can place: a pie or a histogram of named values. The program gives it no
// values, so it shows its own background and, as a histogram, its shadow image.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CChartViewUI : public CControlUI {
public:
    enum View { kPieView = 0, kHistogramView = 1 };

    static CControlUI* CreateControl();

    CChartViewUI() = default;
    ~CChartViewUI() override = default;

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = nullptr) override;
    // Without values the pie has nothing to draw, and the histogram only its shadow image.
    virtual void DoPaintPie(HDC hDC, const RECT& rcPaint);
    virtual void DoPaintHistogram(HDC hDC, const RECT& rcPaint);

    int GetView() const { return m_view; }
    LPCTSTR GetShadowImage() const { return m_shadowImage; }
    int GetShadowImageHeight() const { return m_shadowImageHeight; }
    LPCTSTR GetPillarImage() const { return m_pillarImage; }
    int GetPillarImageWidth() const { return m_pillarImageWidth; }
    bool IsShowHtml() const { return m_showHtml; }
    bool IsShowText() const { return m_showText; }
    int GetFont() const { return m_font; }

private:
    int m_view = kPieView;
    CDuiString m_shadowImage;
    int m_shadowImageHeight = 0;
    CDuiString m_pillarImage;
    int m_pillarImageWidth = 0;
    bool m_showHtml = false;
    bool m_showText = true;
    int m_font = -1;
};

}  // namespace DuiLib
