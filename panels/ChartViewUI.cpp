/*
 * Collects chart settings from skin attributes and paints the control according to the chosen
 * view. SetAttribute only stores values; DoPaint lets the base class paint first and then hands
 * over to the pie or histogram method, so the chart lies on top of the control's own background.
 */
#include "panels/ChartViewUI.h"

#include <cwchar>

namespace DuiLib {

namespace {

// Room kept below the bars for their captions.
constexpr int kCaptionHeight = 25;

}  // namespace

CControlUI* CChartViewUI::CreateControl()
{
    return new CChartViewUI;
}

void CChartViewUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    // The base class sees each attribute first, so the general control attributes keep working
    // beside the chart's own.
    CControlUI::SetAttribute(pstrName, pstrValue);
    if (_tcscmp(pstrName, _T("view")) == 0) {
        // A value that matches neither name leaves the view as it was.
        if (_tcscmp(pstrValue, _T("pie")) == 0) m_view = kPieView;
        else if (_tcscmp(pstrValue, _T("histpgram")) == 0) m_view = kHistogramView;
    } else if (_tcscmp(pstrName, _T("shadowimage")) == 0) {
        m_shadowImage = pstrValue;
    } else if (_tcscmp(pstrName, _T("shadowimageheight")) == 0) {
        m_shadowImageHeight = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    } else if (_tcscmp(pstrName, _T("pillarimage")) == 0) {
        m_pillarImage = pstrValue;
    } else if (_tcscmp(pstrName, _T("pillarimagewidth")) == 0) {
        m_pillarImageWidth = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    } else if (_tcscmp(pstrName, _T("showhtml")) == 0) {
        // Only the exact text "true" switches this on; "TRUE" or "1" switches it off.
        m_showHtml = _tcscmp(pstrValue, _T("true")) == 0;
    } else if (_tcscmp(pstrName, _T("showtext")) == 0) {
        m_showText = _tcscmp(pstrValue, _T("true")) == 0;
    } else if (_tcscmp(pstrName, _T("font")) == 0) {
        m_font = static_cast<int>(wcstol(pstrValue, nullptr, 10));
    }
}

bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl)
{
    RECT visible;
    // No overlap with the area being repainted means there is nothing to draw, which still counts
    // as success.
    if (!::IntersectRect(&visible, &rcPaint, &m_rcItem)) return true;
    CControlUI::DoPaint(hDC, rcPaint, pStopControl);
    if (m_view == kPieView) DoPaintPie(hDC, rcPaint);
    else if (m_view == kHistogramView) DoPaintHistogram(hDC, rcPaint);
    return true;
}

void CChartViewUI::DoPaintPie(HDC, const RECT&) {}

void CChartViewUI::DoPaintHistogram(HDC hDC, const RECT& rcPaint)
{
    if (!m_shadowImage.IsEmpty()) {
        const int captions = m_showText ? kCaptionHeight : 0;
        // The band sits directly above the caption room. With the bottom at 200 and an image
        // height of 30 it spans 145 to 175 with text shown, and 170 to 200 without.
        const RECT band = {m_rcItem.left, m_rcItem.bottom - m_shadowImageHeight - captions, m_rcItem.right,
                           m_rcItem.bottom - captions};
        // An image that cannot be drawn is not tried again on every paint.
        if (!CRenderEngine::DrawImageString(hDC, m_pManager, band, rcPaint, m_shadowImage)) m_shadowImage.Empty();
    }
}

}  // namespace DuiLib
