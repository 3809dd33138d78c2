// CColorPaletteUI: saturation/brightness field over a hue bar.
#include "Internal.h"
#include <algorithm>
#include <cmath>

namespace DuiLib {

using namespace detail;

// Works in whole numbers: the hue picks one of six 60-degree sectors, and p, q and t are the
// lowest, falling and rising channel values inside it. With h=30, s=255, v=255, rem is 127, p is 0
// and t is 127, which gives 0xFFFF7F00.
static DWORD HsvToRgb(int h, int s, int v)
{
    // h 0..359, s and v 0..255
    int region = (h % 360) / 60;
    int rem = (h % 60) * 255 / 60;
    int p = v * (255 - s) / 255;
    int q = v * (255 - s * rem / 255) / 255;
    int t = v * (255 - s * (255 - rem) / 255) / 255;
    int r, g, b;
    switch (region) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return 0xFF000000 | (r << 16) | (g << 8) | b;
}

// Inverse of HsvToRgb; the alpha byte is ignored. Greys have no hue and come back with h=0, and
// black also gets s=0, which avoids dividing by a zero maximum.
static void RgbToHsv(DWORD c, int& h, int& s, int& v)
{
    int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    int mx = std::max(r, std::max(g, b)), mn = std::min(r, std::min(g, b));
    v = mx;
    int d = mx - mn;
    s = mx == 0 ? 0 : d * 255 / mx;
    if (d == 0) { h = 0; return; }
    double hh;
    if (mx == r) hh = 60.0 * std::fmod((double)(g - b) / d, 6.0);
    else if (mx == g) hh = 60.0 * ((double)(b - r) / d + 2.0);
    else hh = 60.0 * ((double)(r - g) / d + 4.0);
    // Reds that lean towards blue give a negative angle: 0xFFFF0080 yields about -30.1, which
    // becomes 329.9 and rounds to 330.
    if (hh < 0) hh += 360.0;
    // The modulo is needed after rounding: 359.76 plus 0.5 truncates to 360, which must wrap to 0
    // to stay within 0..359.
    h = (int)(hh + 0.5) % 360;
}

// The initial colour is pure red. A field hue of -1 matches no real hue, so the first paint builds
// the bitmap.
CColorPaletteUI::CColorPaletteUI()
    : m_nPalletHeight(200), m_nBarHeight(12), m_nHue(0), m_nSaturation(255), m_nBrightness(255), m_bDragField(false),
      m_bDragBar(false), m_hFieldBitmap(NULL), m_nFieldHue(-1)
{
    m_szField.cx = m_szField.cy = 0;
}

CColorPaletteUI::~CColorPaletteUI()
{
    if (m_hFieldBitmap) ::DeleteObject(m_hFieldBitmap);
}

LPCTSTR CColorPaletteUI::GetClass() const { return _T("ColorPaletteUI"); }

LPVOID CColorPaletteUI::GetInterface(LPCTSTR pstrName)
{
    if (NameIs(pstrName, L"ColorPalette")) return static_cast<CColorPaletteUI*>(this);
    return CControlUI::GetInterface(pstrName);
}

DWORD CColorPaletteUI::GetSelectColor() { return HsvToRgb(m_nHue, m_nSaturation, m_nBrightness); }

void CColorPaletteUI::SetSelectColor(DWORD dwColor)
{
    // No notification is sent here, unlike in SetFromPoint. A changed hue is noticed at the next
    // paint, when PaintBkColor compares it with m_nFieldHue.
    RgbToHsv(dwColor, m_nHue, m_nSaturation, m_nBrightness);
    Invalidate();
}

void CColorPaletteUI::SetPalletHeight(int nHeight) { m_nPalletHeight = nHeight; NeedUpdate(); }
int CColorPaletteUI::GetPalletHeight() const { return m_nPalletHeight; }
// The height is kept unscaled; the code that splits, hit-tests and paints the control applies the
// DPI scale itself.
void CColorPaletteUI::SetBarHeight(int nHeight) { m_nBarHeight = nHeight; NeedUpdate(); }
int CColorPaletteUI::GetBarHeight() const { return m_nBarHeight; }
void CColorPaletteUI::SetThumbImage(LPCTSTR pszImage) { m_strThumbImage = pszImage; Invalidate(); }
LPCTSTR CColorPaletteUI::GetThumbImage() const { return m_strThumbImage; }

void CColorPaletteUI::SetPos(RECT rc, bool bNeedInvalidate)
{
    CControlUI::SetPos(rc, bNeedInvalidate);
    // The bitmap is built to the control's pixel size, so a new rectangle makes it stale even when
    // the hue has not changed.
    m_nFieldHue = -1;
}

// Field: the top part of the control; bar: the bottom m_nBarHeight.
static void SplitPalette(const RECT& item, int barHeight, int gap, RECT& field, RECT& bar)
{
    field = item;
    bar = item;
    // An item from 0 to 200 with bar 12 and gap 6 gives a bar from 188 and a field down to 182. In
    // an item shorter than the bar, the clamps leave an empty field instead of a negative height.
    bar.top = std::max<LONG>(item.top, item.bottom - barHeight);
    field.bottom = std::max<LONG>(item.top, bar.top - gap);
}

void CColorPaletteUI::SetFromPoint(POINT pt, bool bBar)
{
    int barH = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBarHeight) : m_nBarHeight;
    int gap = m_pManager ? m_pManager->GetDPIObj()->Scale(6) : 6;
    RECT field, bar;
    SplitPalette(m_rcItem, barH, gap, field, bar);
    if (bBar) {
        // Using width minus one lets the last pixel reach the full value: in a 200-pixel bar,
        // x=199 gives hue 359. The minimum of 1 prevents division by zero.
        int w = std::max<int>(1, bar.right - bar.left - 1);
        int x = std::max<int>(0, std::min<int>(w, pt.x - bar.left));
        m_nHue = x * 359 / w;
    } else {
        int w = std::max<int>(1, field.right - field.left - 1);
        int h = std::max<int>(1, field.bottom - field.top - 1);
        // Clamping lets a drag run outside the control and hold the nearest edge value.
        int x = std::max<int>(0, std::min<int>(w, pt.x - field.left));
        int y = std::max<int>(0, std::min<int>(h, pt.y - field.top));
        m_nSaturation = x * 255 / w;
        // Brightness falls downwards: the top row gives 255 and the bottom row 0.
        m_nBrightness = 255 - y * 255 / h;
    }
    Invalidate();
    // Sent for every press or drag step, even if the colour comes out the same.
    if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_COLORCHANGED, GetSelectColor());
}

void CColorPaletteUI::DoEvent(TEventUI& event)
{
    switch (event.Type) {
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK: {
        if (!IsEnabled()) return;
        int barH = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBarHeight) : m_nBarHeight;
        // The gap above the bar counts as field, so a press there is clamped to the bottom row and
        // gives brightness 0.
        bool inBar = event.ptMouse.y >= m_rcItem.bottom - barH;
        m_bDragBar = inBar;
        m_bDragField = !inBar;
        SetFromPoint(event.ptMouse, inBar);
        return;
    }
    case UIEVENT_MOUSEMOVE:
        // The part where the press began keeps the drag, even when the pointer crosses into the
        // other one.
        if (m_bDragBar || m_bDragField) SetFromPoint(event.ptMouse, m_bDragBar);
        return;
    case UIEVENT_BUTTONUP:
        m_bDragBar = m_bDragField = false;
        return;
    default:
        break;
    }
    CControlUI::DoEvent(event);
}

void CColorPaletteUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (NameIs(pstrName, L"palletheight")) SetPalletHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"barheight")) SetBarHeight(ParseInt(pstrValue));
    else if (NameIs(pstrName, L"thumbimage")) SetThumbImage(pstrValue);
    else if (NameIs(pstrName, L"color")) SetSelectColor(ParseColor(pstrValue));
    else CControlUI::SetAttribute(pstrName, pstrValue);
}

void CColorPaletteUI::RebuildField()
{
    int barH = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBarHeight) : m_nBarHeight;
    int gap = m_pManager ? m_pManager->GetDPIObj()->Scale(6) : 6;
    RECT field, bar;
    SplitPalette(m_rcItem, barH, gap, field, bar);
    int w = field.right - field.left, h = field.bottom - field.top;
    int bw = bar.right - bar.left, bh = bar.bottom - bar.top;
    int total = h + bh;
    if (w <= 0 || total <= 0) return;
    if (m_hFieldBitmap) ::DeleteObject(m_hFieldBitmap);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = std::max(w, bw);
    // A negative height makes the bitmap top-down, so row 0 is the top of the field. The bar's
    // rows follow directly after the field's, without the gap.
    bmi.bmiHeader.biHeight = -total;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    DWORD* bits = NULL;
    m_hFieldBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    if (!m_hFieldBitmap) return;
    // At 32 bits per pixel rows need no padding, so the stride in DWORDs equals the width.
    int stride = bmi.bmiHeader.biWidth;
    for (int y = 0; y < h; ++y) {
        int v = 255 - y * 255 / std::max(1, h - 1);
        for (int x = 0; x < w; ++x) bits[y * stride + x] = HsvToRgb(m_nHue, x * 255 / std::max(1, w - 1), v);
    }
    for (int x = 0; x < bw; ++x) {
        // Same mapping as in SetFromPoint, so the colour under the pointer is the hue that a click
        // picks.
        DWORD c = HsvToRgb(x * 359 / std::max(1, bw - 1), 255, 255);
        for (int y = 0; y < bh; ++y) bits[(h + y) * stride + x] = c;
    }
    ::GdiFlush();
    m_szField.cx = w;
    m_szField.cy = h;
    // Set only after a successful build, so a failed one is tried again at the next paint.
    m_nFieldHue = m_nHue;
}

void CColorPaletteUI::PaintBkColor(HDC hDC)
{
    CControlUI::PaintBkColor(hDC);
    if (m_nFieldHue != m_nHue || m_hFieldBitmap == NULL) RebuildField();
    if (m_hFieldBitmap == NULL) return;
    int barH = m_pManager ? m_pManager->GetDPIObj()->Scale(m_nBarHeight) : m_nBarHeight;
    int gap = m_pManager ? m_pManager->GetDPIObj()->Scale(6) : 6;
    RECT field, bar;
    // The split must match the one in RebuildField, because the field height is also the source
    // row where the bar starts in the bitmap.
    SplitPalette(m_rcItem, barH, gap, field, bar);
    HDC hMem = ::CreateCompatibleDC(hDC);
    // The previous bitmap is put back before the DC is deleted, so that m_hFieldBitmap is not left
    // selected and can be deleted later.
    HBITMAP old = (HBITMAP)::SelectObject(hMem, m_hFieldBitmap);
    ::BitBlt(hDC, field.left, field.top, field.right - field.left, field.bottom - field.top, hMem, 0, 0, SRCCOPY);
    ::BitBlt(hDC, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, hMem, 0, field.bottom - field.top,
             SRCCOPY);
    ::SelectObject(hMem, old);
    ::DeleteDC(hMem);

    // Markers: a ring at the chosen saturation/brightness, a line at the hue.
    int fx = field.left + m_nSaturation * std::max<int>(0, field.right - field.left - 1) / 255;
    // Reverses the mapping of SetFromPoint: brightness 255 lands on the top row, 0 on the bottom
    // one.
    int fy = field.top + (255 - m_nBrightness) * std::max<int>(0, field.bottom - field.top - 1) / 255;
    int r = m_pManager ? m_pManager->GetDPIObj()->Scale(5) : 5;
    RECT ring = { fx - r, fy - r, fx + r, fy + r };
    if (!m_strThumbImage.IsEmpty()) CRenderEngine::DrawImageString(hDC, m_pManager, ring, m_rcPaint, m_strThumbImage);
    else CRenderEngine::DrawRoundRect(hDC, ring, 2 * r, 2 * r, 2, 0xFFFFFFFF);
    int hx = bar.left + m_nHue * std::max<int>(0, bar.right - bar.left - 1) / 359;
    // Three pixels wide, centred on the hue's column.
    RECT mark = { hx - 1, bar.top, hx + 2, bar.bottom };
    CRenderEngine::DrawColor(hDC, mark, 0xFFFFFFFF);
}

} // namespace DuiLib
