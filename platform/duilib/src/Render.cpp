// CRenderEngine: images (decoded once by GDI+ into premultiplied DIBs and drawn
// with AlphaBlend), colours, borders and antialiased text through GDI+.
#include "Internal.h"
#include <algorithm>
#include <map>
#include <vector>
#include <cwchar>
#include <gdiplus.h>

namespace DuiLib {

using namespace detail;

// ---------------------------------------------------------------- GDI+ ----

static ULONG_PTR g_gdiplusToken = 0;

void CRenderEngine::StartupGdiplus()
{
    if (g_gdiplusToken != 0) return;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, NULL);
}

void CRenderEngine::ShutdownGdiplus()
{
    // GDI+ stays up for the life of the process: cached fonts and images may
    // still be released after the last window, and shutting down twice is unsafe.
}

namespace detail {

static std::map<HFONT, Gdiplus::Font*>& GdiplusFonts()
{
    static std::map<HFONT, Gdiplus::Font*> fonts;
    return fonts;
}

static Gdiplus::Font* GetGdiplusFont(HDC hDC, HFONT hFont)
{
    auto& fonts = GdiplusFonts();
    auto it = fonts.find(hFont);
    if (it != fonts.end()) return it->second;
    Gdiplus::Font* f = new Gdiplus::Font(hDC, hFont);
    if (f->GetLastStatus() != Gdiplus::Ok) {
        delete f;
        f = new Gdiplus::Font(L"Arial", 12, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    }
    fonts[hFont] = f;
    return f;
}

void ForgetGdiplusFont(HFONT hFont)
{
    auto& fonts = GdiplusFonts();
    auto it = fonts.find(hFont);
    if (it != fonts.end()) {
        delete it->second;
        fonts.erase(it);
    }
}

} // namespace detail

static Gdiplus::Color ToGdiplusColor(DWORD argb)
{
    argb = OpaqueIfNoAlpha(argb);
    return Gdiplus::Color((BYTE)(argb >> 24), (BYTE)(argb >> 16), (BYTE)(argb >> 8), (BYTE)argb);
}

// ------------------------------------------------------------ TDrawInfo ----

void TDrawInfo::Clear()
{
    sDrawString.Empty();
    sImageName.Empty();
    sResType.Empty();
    ::SetRectEmpty(&rcDest);
    ::SetRectEmpty(&rcSource);
    ::SetRectEmpty(&rcCorner);
    dwMask = 0;
    uFade = 255;
    bHole = false;
    bTiledX = false;
    bTiledY = false;
    bHSL = false;
}

static void ParseImageAttributes(TDrawInfo& info, LPCTSTR str)
{
    // key='value' pairs; a string without '=' is a plain image name.
    if (str == NULL || *str == 0) return;
    if (wcschr(str, L'=') == NULL) {
        info.sImageName = str;
        return;
    }
    const wchar_t* p = str;
    while (*p) {
        while (*p == L' ' || *p == L'\t' || *p == L'\r' || *p == L'\n') ++p;
        if (!*p) break;
        std::wstring key;
        while (*p && *p != L'=' && *p != L' ') key += *p++;
        while (*p == L' ') ++p;
        if (*p != L'=') break;
        ++p;
        while (*p == L' ') ++p;
        wchar_t quote = 0;
        if (*p == L'\'' || *p == L'"') quote = *p++;
        std::wstring value;
        while (*p && (quote ? *p != quote : *p != L' ')) value += *p++;
        if (quote && *p == quote) ++p;

        LPCTSTR v = value.c_str();
        if (key == L"file" || key == L"res") info.sImageName = v;
        else if (key == L"restype") info.sResType = v;
        else if (key == L"dest") info.rcDest = ParseRect(v);
        else if (key == L"source") info.rcSource = ParseRect(v);
        else if (key == L"corner") info.rcCorner = ParseRect(v);
        else if (key == L"mask") info.dwMask = ParseColor(v);
        else if (key == L"fade") info.uFade = (BYTE)ParseInt(v);
        else if (key == L"hole") info.bHole = ParseBool(v);
        else if (key == L"xtiled") info.bTiledX = ParseBool(v);
        else if (key == L"ytiled") info.bTiledY = ParseBool(v);
        else if (key == L"hsl") info.bHSL = ParseBool(v);
    }
}

void TDrawInfo::Parse(LPCTSTR pStrImage, LPCTSTR pStrModify)
{
    Clear();
    sDrawString = pStrImage;
    ParseImageAttributes(*this, pStrImage);
    ParseImageAttributes(*this, pStrModify);
}

// --------------------------------------------------------------- images ----

DWORD CRenderEngine::AdjustColor(DWORD dwColor, short H, short S, short L)
{
    return dwColor;   // colour themes (HSL) are not used by the program
}

TImageInfo* CRenderEngine::LoadImage(STRINGorID bitmap, LPCTSTR type, DWORD mask, HINSTANCE instance)
{
    if (IS_INTRESOURCE(bitmap.m_lpstr) || bitmap.m_lpstr == NULL || *bitmap.m_lpstr == 0) return NULL;
    StartupGdiplus();
    CDuiString path = ResolveSkinPath(bitmap.m_lpstr);
    if (!FileExists(path)) return NULL;

    Gdiplus::Bitmap* src = Gdiplus::Bitmap::FromFile(path.GetData());
    if (src == NULL) return NULL;
    if (src->GetLastStatus() != Gdiplus::Ok || src->GetWidth() == 0 || src->GetHeight() == 0) {
        delete src;
        return NULL;
    }
    int w = (int)src->GetWidth(), h = (int)src->GetHeight();
    Gdiplus::BitmapData data;
    Gdiplus::Rect lockRect(0, 0, w, h);
    if (src->LockBits(&lockRect, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) {
        delete src;
        return NULL;
    }

    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    LPBYTE bits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    bool alpha = false;
    if (hBitmap) {
        for (int y = 0; y < h; ++y) {
            const BYTE* row = static_cast<const BYTE*>(data.Scan0) + y * data.Stride;
            BYTE* dst = bits + y * w * 4;
            memcpy(dst, row, w * 4);
            for (int x = 0; x < w; ++x) {
                BYTE* px = dst + x * 4;
                if (mask != 0) {
                    DWORD rgb = RGB(px[2], px[1], px[0]);
                    DWORD maskRgb = RGB((mask >> 16) & 0xFF, (mask >> 8) & 0xFF, mask & 0xFF);
                    if (rgb == maskRgb) { px[0] = px[1] = px[2] = px[3] = 0; }
                }
                if (px[3] < 255) alpha = true;
            }
        }
    }
    src->UnlockBits(&data);
    delete src;
    if (!hBitmap) return NULL;

    TImageInfo* info = new TImageInfo();
    info->hBitmap = hBitmap;
    info->pBits = bits;
    info->pSrcBits = NULL;
    info->nX = w;
    info->nY = h;
    info->bAlpha = alpha;
    info->bUseHSL = false;
    info->sResType = type ? type : _T("");
    info->dwMask = mask;
    return info;
}

void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete)
{
    if (bitmap == NULL) return;
    if (bitmap->hBitmap) ::DeleteObject(bitmap->hBitmap);
    bitmap->hBitmap = NULL;
    bitmap->pBits = NULL;
    if (bDelete) delete bitmap;
}

namespace detail {

// A scratch DIB reused for tinted drawing.
struct TintScratch {
    HBITMAP hBitmap = NULL;
    LPBYTE bits = NULL;
    int w = 0, h = 0;
    LPBYTE Ensure(int cw, int ch)
    {
        if (cw <= w && ch <= h && hBitmap) return bits;
        if (hBitmap) ::DeleteObject(hBitmap);
        w = std::max(cw, w);
        h = std::max(ch, h);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        return bits;
    }
};

static TintScratch g_tint;

static void BlendPiece(HDC hDC, HDC hMemDC, const RECT& dst, const RECT& src, BYTE fade, const RECT& rcPaint)
{
    if (dst.right <= dst.left || dst.bottom <= dst.top) return;
    if (src.right <= src.left || src.bottom <= src.top) return;
    RECT tmp;
    if (!::IntersectRect(&tmp, &dst, &rcPaint)) return;
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, fade, AC_SRC_ALPHA };
    ::AlphaBlend(hDC, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top,
                 hMemDC, src.left, src.top, src.right - src.left, src.bottom - src.top, bf);
}

static void BlendTiled(HDC hDC, HDC hMemDC, const RECT& dst, const RECT& src, BYTE fade, const RECT& rcPaint,
                       bool xtiled, bool ytiled)
{
    int sw = src.right - src.left, sh = src.bottom - src.top;
    if (sw <= 0 || sh <= 0) return;
    int stepX = xtiled ? sw : (dst.right - dst.left);
    int stepY = ytiled ? sh : (dst.bottom - dst.top);
    if (stepX <= 0 || stepY <= 0) return;
    for (int y = dst.top; y < dst.bottom; y += stepY) {
        for (int x = dst.left; x < dst.right; x += stepX) {
            RECT d = { x, y, std::min<LONG>(x + stepX, dst.right), std::min<LONG>(y + stepY, dst.bottom) };
            RECT s = src;
            if (xtiled) s.right = s.left + (d.right - d.left);
            if (ytiled) s.bottom = s.top + (d.bottom - d.top);
            BlendPiece(hDC, hMemDC, d, s, fade, rcPaint);
        }
    }
}

void DrawImagePart(HDC hDC, const TImageInfo* img, const RECT& rcDest, const RECT& rcPaint,
                   const RECT& rcSourceIn, const RECT& rcCornerSrc, const RECT& rcCornerDest,
                   BYTE uFade, bool hole, bool xtiled, bool ytiled,
                   bool tint, DWORD tintColor, int brightness)
{
    if (img == NULL || img->hBitmap == NULL) return;
    RECT rcTest;
    if (!::IntersectRect(&rcTest, &rcDest, &rcPaint)) return;

    RECT src = rcSourceIn;
    if (::IsRectEmpty(&src)) src = { 0, 0, img->nX, img->nY };
    src.right = std::min<LONG>(src.right, img->nX);
    src.bottom = std::min<LONG>(src.bottom, img->nY);
    src.left = std::max<LONG>(src.left, 0);
    src.top = std::max<LONG>(src.top, 0);
    if (src.right <= src.left || src.bottom <= src.top) return;

    HBITMAP hSource = img->hBitmap;
    if (tint) {
        // Recolour the source part: the tint colour at each pixel's own luminance,
        // scaled by the brightness; alpha is kept (pixels stay premultiplied).
        int w = src.right - src.left, h = src.bottom - src.top;
        LPBYTE out = g_tint.Ensure(w, h);
        if (out == NULL) return;
        int tr = (tintColor >> 16) & 0xFF, tg = (tintColor >> 8) & 0xFF, tb = tintColor & 0xFF;
        int bright = std::max(0, std::min(255, brightness));
        for (int y = 0; y < h; ++y) {
            const BYTE* in = img->pBits + ((src.top + y) * img->nX + src.left) * 4;
            BYTE* o = out + y * g_tint.w * 4;
            for (int x = 0; x < w; ++x, in += 4, o += 4) {
                int a = in[3];
                int lum = (in[2] * 77 + in[1] * 150 + in[0] * 29) >> 8;   // premultiplied luminance
                int scale = lum * bright / 255;                             // 0..a
                o[0] = (BYTE)(tb * scale / 255);
                o[1] = (BYTE)(tg * scale / 255);
                o[2] = (BYTE)(tr * scale / 255);
                o[3] = (BYTE)a;
            }
        }
        ::GdiFlush();
        hSource = g_tint.hBitmap;
        OffsetRect(&src, -src.left, -src.top);
    }

    HDC hMemDC = ::CreateCompatibleDC(hDC);
    HBITMAP hOld = (HBITMAP)::SelectObject(hMemDC, hSource);

    const RECT& cs = rcCornerSrc;
    const RECT& cd = rcCornerDest;
    bool nine = cs.left || cs.top || cs.right || cs.bottom;
    if (!nine) {
        if (xtiled || ytiled) BlendTiled(hDC, hMemDC, rcDest, src, uFade, rcPaint, xtiled, ytiled);
        else if (!hole) BlendPiece(hDC, hMemDC, rcDest, src, uFade, rcPaint);
    } else {
        // Nine slices: corners keep their (DPI-scaled) size, edges stretch along one
        // axis, the middle stretches both ways (skipped when hole is set).
        LONG dx[4] = { rcDest.left, rcDest.left + cd.left, rcDest.right - cd.right, rcDest.right };
        LONG dy[4] = { rcDest.top, rcDest.top + cd.top, rcDest.bottom - cd.bottom, rcDest.bottom };
        LONG sx[4] = { src.left, src.left + cs.left, src.right - cs.right, src.right };
        LONG sy[4] = { src.top, src.top + cs.top, src.bottom - cs.bottom, src.bottom };
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                if (row == 1 && col == 1 && hole) continue;
                RECT d = { dx[col], dy[row], dx[col + 1], dy[row + 1] };
                RECT s = { sx[col], sy[row], sx[col + 1], sy[row + 1] };
                if (row == 1 && col == 1 && (xtiled || ytiled))
                    BlendTiled(hDC, hMemDC, d, s, uFade, rcPaint, xtiled, ytiled);
                else
                    BlendPiece(hDC, hMemDC, d, s, uFade, rcPaint);
            }
        }
    }

    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
}

} // namespace detail

void CRenderEngine::DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                              const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha, BYTE uFade,
                              bool hole, bool xtiled, bool ytiled)
{
    if (hBitmap == NULL) return;
    DIBSECTION ds;
    if (::GetObject(hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32) return;
    TImageInfo img = {};
    img.hBitmap = hBitmap;
    img.pBits = (LPBYTE)ds.dsBm.bmBits;
    img.nX = ds.dsBm.bmWidth;
    img.nY = std::abs(ds.dsBm.bmHeight);
    img.bAlpha = bAlpha;
    DrawImagePart(hDC, &img, rc, rcPaint, rcBmpPart, rcCorners, rcCorners, uFade, hole, xtiled, ytiled,
                  false, 0, 0);
}

static bool DrawImageInfo(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                          TDrawInfo& info, bool tint, DWORD tintColor, int brightness)
{
    if (info.sImageName.IsEmpty()) return false;
    const TImageInfo* img = NULL;
    if (pManager) img = pManager->GetImageEx(info.sImageName, info.sResType, info.dwMask, info.bHSL);
    if (img == NULL) return false;

    RECT rcDest = rcItem;
    if (!::IsRectEmpty(&info.rcDest)) {
        RECT d = info.rcDest;
        if (pManager) pManager->GetDPIObj()->Scale(&d);
        rcDest.left = rcItem.left + d.left;
        rcDest.top = rcItem.top + d.top;
        rcDest.right = rcItem.left + d.right;
        rcDest.bottom = rcItem.top + d.bottom;
        // A dest rectangle is relative to the control and clipped to it.
        if (rcDest.right > rcItem.right) rcDest.right = rcItem.right;
        if (rcDest.bottom > rcItem.bottom) rcDest.bottom = rcItem.bottom;
    }
    RECT rcCornerDest = info.rcCorner;
    if (pManager) pManager->GetDPIObj()->Scale(&rcCornerDest);
    RECT rcClip;
    if (!::IntersectRect(&rcClip, &rcDest, &rcPaint)) return true;
    detail::DrawImagePart(hDC, img, rcDest, rcClip, info.rcSource, info.rcCorner, rcCornerDest, info.uFade,
                          info.bHole, info.bTiledX, info.bTiledY, tint, tintColor, brightness);
    return true;
}

bool CRenderEngine::DrawImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              TDrawInfo& drawInfo)
{
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, drawInfo, false, 0, 0);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance)
{
    if (pStrImage == NULL || *pStrImage == 0) return false;
    TDrawInfo info;
    info.Parse(pStrImage, pStrModify);
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info, false, 0, 0);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD dwTintColor, int nBrightness,
                                    bool bTint)
{
    if (pStrImage == NULL || *pStrImage == 0) return false;
    TDrawInfo info;
    info.Parse(pStrImage, pStrModify);
    return DrawImageInfo(hDC, pManager, rcItem, rcPaint, info, bTint, dwTintColor, nBrightness);
}

// --------------------------------------------------------------- shapes ----

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color)
{
    if (!HasColor(color) || rc.right <= rc.left || rc.bottom <= rc.top) return;
    color = OpaqueIfNoAlpha(color);
    BYTE a = (BYTE)(color >> 24);
    if (a == 255) {
        HBRUSH hBrush = ::CreateSolidBrush(RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
        ::FillRect(hDC, &rc, hBrush);
        ::DeleteObject(hBrush);
        return;
    }
    // Translucent fill: one premultiplied pixel stretched over the rectangle.
    static HBITMAP s_pixel = NULL;
    static DWORD* s_bits = NULL;
    if (s_pixel == NULL) {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 1;
        bmi.bmiHeader.biHeight = 1;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        s_pixel = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&s_bits, NULL, 0);
        if (s_pixel == NULL) return;
    }
    BYTE r = (BYTE)(((color >> 16) & 0xFF) * a / 255);
    BYTE g = (BYTE)(((color >> 8) & 0xFF) * a / 255);
    BYTE b = (BYTE)((color & 0xFF) * a / 255);
    *s_bits = ((DWORD)a << 24) | ((DWORD)r << 16) | ((DWORD)g << 8) | b;
    ::GdiFlush();
    HDC hMemDC = ::CreateCompatibleDC(hDC);
    HBITMAP hOld = (HBITMAP)::SelectObject(hMemDC, s_pixel);
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMemDC, 0, 0, 1, 1, bf);
    ::SelectObject(hMemDC, hOld);
    ::DeleteDC(hMemDC);
}

void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical,
                                 int nSteps)
{
    StartupGdiplus();
    Gdiplus::Graphics g(hDC);
    Gdiplus::Rect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    Gdiplus::LinearGradientBrush brush(r, ToGdiplusColor(dwFirst), ToGdiplusColor(dwSecond),
                                       bVertical ? Gdiplus::LinearGradientModeVertical
                                                 : Gdiplus::LinearGradientModeHorizontal);
    g.FillRectangle(&brush, r);
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle)
{
    if (!HasColor(dwPenColor) || nSize <= 0) return;
    StartupGdiplus();
    Gdiplus::Graphics g(hDC);
    Gdiplus::Pen pen(ToGdiplusColor(dwPenColor), (Gdiplus::REAL)nSize);
    if (nStyle == PS_DASH) pen.SetDashStyle(Gdiplus::DashStyleDash);
    else if (nStyle == PS_DOT) pen.SetDashStyle(Gdiplus::DashStyleDot);
    g.DrawLine(&pen, (INT)rc.left, (INT)rc.top, (INT)rc.right, (INT)rc.bottom);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle)
{
    if (!HasColor(dwPenColor) || nSize <= 0) return;
    // The border lies inside the rectangle.
    RECT top = { rc.left, rc.top, rc.right, std::min<LONG>(rc.top + nSize, rc.bottom) };
    RECT bottom = { rc.left, std::max<LONG>(rc.bottom - nSize, rc.top), rc.right, rc.bottom };
    RECT left = { rc.left, top.bottom, std::min<LONG>(rc.left + nSize, rc.right), bottom.top };
    RECT right = { std::max<LONG>(rc.right - nSize, rc.left), top.bottom, rc.right, bottom.top };
    DrawColor(hDC, top, dwPenColor);
    if (bottom.top >= top.bottom) DrawColor(hDC, bottom, dwPenColor);
    DrawColor(hDC, left, dwPenColor);
    DrawColor(hDC, right, dwPenColor);
}

static void AddRoundRectPath(Gdiplus::GraphicsPath& path, Gdiplus::REAL x, Gdiplus::REAL y, Gdiplus::REAL w,
                             Gdiplus::REAL h, Gdiplus::REAL rx, Gdiplus::REAL ry)
{
    rx = std::min(rx, w / 2);
    ry = std::min(ry, h / 2);
    if (rx <= 0 || ry <= 0) {
        path.AddRectangle(Gdiplus::RectF(x, y, w, h));
        return;
    }
    path.AddArc(x, y, rx * 2, ry * 2, 180, 90);
    path.AddArc(x + w - rx * 2, y, rx * 2, ry * 2, 270, 90);
    path.AddArc(x + w - rx * 2, y + h - ry * 2, rx * 2, ry * 2, 0, 90);
    path.AddArc(x, y + h - ry * 2, rx * 2, ry * 2, 90, 90);
    path.CloseFigure();
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                                  int nStyle)
{
    if (!HasColor(dwPenColor) || nSize <= 0) return;
    StartupGdiplus();
    Gdiplus::Graphics g(hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen pen(ToGdiplusColor(dwPenColor), (Gdiplus::REAL)nSize);
    Gdiplus::GraphicsPath path;
    Gdiplus::REAL half = nSize / 2.0f;
    AddRoundRectPath(path, rc.left + half, rc.top + half, rc.right - rc.left - nSize, rc.bottom - rc.top - nSize,
                     width / 2.0f, height / 2.0f);
    g.DrawPath(&pen, &path);
}

void CRenderEngine::FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD dwColor)
{
    if (!HasColor(dwColor)) return;
    if (width <= 0 || height <= 0) { DrawColor(hDC, rc, dwColor); return; }
    StartupGdiplus();
    Gdiplus::Graphics g(hDC);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush brush(ToGdiplusColor(dwColor));
    Gdiplus::GraphicsPath path;
    AddRoundRectPath(path, (Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)(rc.right - rc.left),
                     (Gdiplus::REAL)(rc.bottom - rc.top), width / 2.0f, height / 2.0f);
    g.FillPath(&brush, &path);
}

// ----------------------------------------------------------------- text ----

static void PrepareFormat(Gdiplus::StringFormat& fmt, UINT uStyle)
{
    INT flags = Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
    if (uStyle & DT_SINGLELINE) flags |= Gdiplus::StringFormatFlagsNoWrap;
    else if (!(uStyle & DT_WORDBREAK)) flags |= Gdiplus::StringFormatFlagsNoWrap;
    fmt.SetFormatFlags(flags);
    if (uStyle & DT_CENTER) fmt.SetAlignment(Gdiplus::StringAlignmentCenter);
    else if (uStyle & DT_RIGHT) fmt.SetAlignment(Gdiplus::StringAlignmentFar);
    else fmt.SetAlignment(Gdiplus::StringAlignmentNear);
    if (uStyle & DT_VCENTER) fmt.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    else if (uStyle & DT_BOTTOM) fmt.SetLineAlignment(Gdiplus::StringAlignmentFar);
    else fmt.SetLineAlignment(Gdiplus::StringAlignmentNear);
    fmt.SetTrimming((uStyle & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
                        ? Gdiplus::StringTrimmingEllipsisCharacter : Gdiplus::StringTrimmingNone);
    fmt.SetHotkeyPrefix(Gdiplus::HotkeyPrefixNone);
}

static HFONT FontFor(CPaintManagerUI* pManager, int iFont)
{
    HFONT hFont = pManager ? pManager->GetFont(iFont) : NULL;
    if (hFont == NULL) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    return hFont;
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             int iFont, UINT uStyle)
{
    if (pstrText == NULL) return;
    if (uStyle & DT_CALCRECT) {
        SIZE sz = GetTextSize(hDC, pManager, pstrText, iFont, uStyle);
        rc.right = rc.left + sz.cx;
        rc.bottom = rc.top + sz.cy;
        return;
    }
    if (*pstrText == 0 || rc.right <= rc.left || rc.bottom <= rc.top) return;
    StartupGdiplus();
    HFONT hFont = FontFor(pManager, iFont);
    Gdiplus::Graphics g(hDC);
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::Font* font = GetGdiplusFont(hDC, hFont);
    Gdiplus::StringFormat fmt(Gdiplus::StringFormat::GenericTypographic());
    PrepareFormat(fmt, uStyle);
    Gdiplus::SolidBrush brush(ToGdiplusColor(dwTextColor ? dwTextColor : 0xFF000000));
    Gdiplus::RectF layout((Gdiplus::REAL)rc.left, (Gdiplus::REAL)rc.top, (Gdiplus::REAL)(rc.right - rc.left),
                          (Gdiplus::REAL)(rc.bottom - rc.top));
    g.SetClip(layout, Gdiplus::CombineModeIntersect);
    g.DrawString(pstrText, -1, font, layout, &fmt, &brush);
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                                 RECT* pLinks, CDuiString* sLinks, int& nLinkRects, int iFont, UINT uStyle)
{
    // Markup is not interpreted: the program shows plain texts only.
    nLinkRects = 0;
    DrawText(hDC, pManager, rc, pstrText, dwTextColor, iFont, uStyle);
}

SIZE CRenderEngine::GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle)
{
    SIZE size = { 0, 0 };
    if (pstrText == NULL || *pstrText == 0) {
        TFontInfo* fi = pManager ? pManager->GetFontInfo(iFont) : NULL;
        size.cy = fi ? fi->tm.tmHeight : 0;
        return size;
    }
    StartupGdiplus();
    HDC hTmp = NULL;
    if (hDC == NULL) hDC = hTmp = ::CreateCompatibleDC(NULL);
    HFONT hFont = FontFor(pManager, iFont);
    {
        Gdiplus::Graphics g(hDC);
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        Gdiplus::Font* font = GetGdiplusFont(hDC, hFont);
        Gdiplus::StringFormat fmt(Gdiplus::StringFormat::GenericTypographic());
        PrepareFormat(fmt, uStyle & ~(DT_END_ELLIPSIS | DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM));
        Gdiplus::RectF bounds;
        g.MeasureString(pstrText, -1, font, Gdiplus::PointF(0, 0), &fmt, &bounds);
        size.cx = (LONG)(bounds.Width + 0.999f);
        size.cy = (LONG)(bounds.Height + 0.999f);
    }
    if (hTmp) ::DeleteDC(hTmp);
    return size;
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc)
{
    // Paints the control into a window-sized scratch bitmap, then copies out rc.
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || pControl == NULL || rc.left < 0 || rc.top < 0) return NULL;
    auto makeDib = [](int w, int h) -> HBITMAP {
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        bmi.bmiHeader.biCompression = BI_RGB;
        void* bits = NULL;
        return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &bits, NULL, 0);
    };
    HBITMAP hFull = makeDib(rc.right, rc.bottom);
    HBITMAP hOut = makeDib(cx, cy);
    if (!hFull || !hOut) {
        if (hFull) ::DeleteObject(hFull);
        if (hOut) ::DeleteObject(hOut);
        return NULL;
    }
    HDC hFullDC = ::CreateCompatibleDC(NULL);
    HBITMAP hOld1 = (HBITMAP)::SelectObject(hFullDC, hFull);
    pControl->Paint(hFullDC, rc, NULL);
    HDC hOutDC = ::CreateCompatibleDC(NULL);
    HBITMAP hOld2 = (HBITMAP)::SelectObject(hOutDC, hOut);
    ::BitBlt(hOutDC, 0, 0, cx, cy, hFullDC, rc.left, rc.top, SRCCOPY);
    ::SelectObject(hOutDC, hOld2);
    ::DeleteDC(hOutDC);
    ::SelectObject(hFullDC, hOld1);
    ::DeleteDC(hFullDC);
    ::DeleteObject(hFull);
    return hOut;
}

} // namespace DuiLib
