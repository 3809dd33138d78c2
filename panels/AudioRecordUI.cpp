/*
 * Paints the level slots as thin vertical bars on white, entirely in the background pass. The
 * fore-image pass is overridden with nothing, so no image is painted over the bars.
 */
#include "panels/AudioRecordUI.h"

namespace DuiLib {

CControlUI* CAudioRecordUI::CreateControl()
{
    return new CAudioRecordUI;
}

CAudioRecordUI::CAudioRecordUI()
{
    // A ramp over the first 256 slots, so that the display shows something before any level arrives.
    for (int i = 0; i < kLevelCount; ++i) m_levels[i] = i < 256 ? i : 0;
}

LPCTSTR CAudioRecordUI::GetClass() const
{
    return _T("AudioRecord");
}

void CAudioRecordUI::PaintBkColor(HDC hDC)
{
    CRenderEngine::DrawColor(hDC, m_rcItem, GetAdjustColor(0xFFFFFFFF));
    const int width = m_rcItem.right - m_rcItem.left;
    const int height = m_rcItem.bottom - m_rcItem.top;
    const DWORD black = GetAdjustColor(0xFF000000);
    for (int i = 0; i < kLevelCount && 2 * i < width; ++i) {
        const LONG left = m_rcItem.left + 2 * i;
        // Integer arithmetic: at height 100, level 255 takes 255 * 100 / 8192 = 3 pixels off the
        // bottom, so the bar starts at row 97.
        const RECT bar = {left, m_rcItem.top + (height - m_levels[i] * height / kFullLevel), left + 1,
                          m_rcItem.bottom - 1};
        CRenderEngine::DrawColor(hDC, bar, black);
    }
}

void CAudioRecordUI::PaintForeImage(HDC) {}

}  // namespace DuiLib
