// CRenderEngine: images (decoded once by GDI+ into premultiplied DIBs and drawn
// with AlphaBlend), colours, borders and antialiased text through GDI+.
#include "PaintSupport.h"
#include "RoundedShapes.h"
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

    LPBYTE bits = NULL;
    HBITMAP hBitmap = CreateBgraDib(w, h, &bits);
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

namespace detail {

HBITMAP CreateBgraDib(int w, int h, LPBYTE* bits)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)bits, NULL, 0);
}

} // namespace detail

void CRenderEngine::FreeImage(TImageInfo* bitmap, bool bDelete)
{
    detail::ForgetComposedBackgrounds();
    detail::ForgetKeptDrawings();
    if (bitmap == NULL) return;
    detail::ForgetTintedParts(bitmap);
    detail::ForgetScaledParts(bitmap);
    detail::ForgetLuminances(bitmap);
    detail::ReleaseSourceBitmap(bitmap->hBitmap);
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
        ReleaseSourceBitmap(hBitmap);
        if (hBitmap) ::DeleteObject(hBitmap);
        w = std::max(cw, w);
        h = std::max(ch, h);
        hBitmap = CreateBgraDib(w, h, &bits);
        return bits;
    }
};

static TintScratch g_tint;

// Memory DCs kept for the life of the process to select source bitmaps into (creating one per draw costs
// more than the draw itself): slot 0 for the image, slot 1 for a stretched copy of it. Selecting a bitmap
// costs as much as blending a small image, so it is selected only when a GDI call first needs it, and a
// bitmap of the layer's own stays selected until another is needed or it is deleted (ReleaseSourceBitmap);
// a caller's bitmap is taken out again after the draw, as the caller may select it elsewhere. UI thread only.
class SourceDC {
public:
    explicit SourceDC(HBITMAP bmp, int slot = 0, bool own = true) : m_bmp(bmp), m_slot(slot), m_own(own) {}
    ~SourceDC()
    {
        if (!m_own && s_selected[m_slot] == m_bmp) Release(m_slot);
    }
    SourceDC(const SourceDC&) = delete;
    SourceDC& operator=(const SourceDC&) = delete;

    operator HDC() const
    {
        if (s_dc[m_slot] == NULL) s_dc[m_slot] = ::CreateCompatibleDC(NULL);
        if (s_selected[m_slot] != m_bmp) {
            HGDIOBJ old = ::SelectObject(s_dc[m_slot], m_bmp);
            if (old != NULL) {
                if (s_selected[m_slot] == NULL) s_first[m_slot] = old;
                s_selected[m_slot] = m_bmp;
            }
        }
        return s_dc[m_slot];
    }

    static void Release(HBITMAP bmp)
    {
        for (int slot = 0; slot < 2; ++slot)
            if (bmp != NULL && s_selected[slot] == bmp) Release(slot);
    }

private:
    static void Release(int slot)
    {
        ::SelectObject(s_dc[slot], s_first[slot]);
        s_selected[slot] = NULL;
    }

    static HDC s_dc[2];
    static HBITMAP s_selected[2];  // the bitmap each DC holds, NULL when it holds its own first one
    static HGDIOBJ s_first[2];
    HBITMAP m_bmp;
    int m_slot;
    bool m_own;
};
HDC SourceDC::s_dc[2] = { NULL, NULL };
HBITMAP SourceDC::s_selected[2] = { NULL, NULL };
HGDIOBJ SourceDC::s_first[2] = { NULL, NULL };

void ReleaseSourceBitmap(HBITMAP bmp)
{
    SourceDC::Release(bmp);
}

// A source bitmap selected into a memory DC, and whether all its pixels are opaque: those are copied, not
// blended, which costs a fraction of a blend for a large picture such as a device photo. `image` is set
// when the source is a loaded image, whose stretched copies may be kept and whose pixels are at hand;
// `dib` when the source is a top-down DIB of the layer's own that may be read directly.
struct BlendSource {
    const SourceDC& dc;
    bool opaque;
    const TImageInfo* image;
    HBITMAP dib;
};

// An unscaled blend done in the target's own pixels (BlendUnscaled); false when AlphaBlend is to do it.
static bool BlendDirect(HDC hDC, const BlendSource& source, const RECT& vis, int srcX, int srcY)
{
    const int cx = vis.right - vis.left, cy = vis.bottom - vis.top;
    if (source.image != NULL) return BlendImageUnscaled(hDC, vis.left, vis.top, cx, cy, source.image, srcX, srcY);
    return source.dib != NULL && BlendUnscaled(hDC, vis.left, vis.top, cx, cy, source.dib, srcX, srcY);
}

// Stretching costs in proportion to the whole destination, however little of it needs painting (a
// 1600 x 1000 picture stretched for one key's rectangle costs milliseconds): destinations from this
// size on are stretched once and kept.
const LONG kKeepScaledFromPixels = 32 * 32;

static void BlendPiece(HDC hDC, const BlendSource& source, const RECT& dst, const RECT& src, BYTE fade,
                       const RECT& rcPaint)
{
    if (dst.right <= dst.left || dst.bottom <= dst.top) return;
    if (src.right <= src.left || src.bottom <= src.top) return;
    RECT vis;
    if (!::IntersectRect(&vis, &dst, &rcPaint)) return;
    const bool copy = source.opaque && fade == 255;
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, fade, AC_SRC_ALPHA };
    if (dst.right - dst.left == src.right - src.left && dst.bottom - dst.top == src.bottom - src.top) {
        // Unscaled: copy only the part that needs painting (exact, so no seams).
        const int srcX = src.left + (vis.left - dst.left), srcY = src.top + (vis.top - dst.top);
        const int cx = vis.right - vis.left, cy = vis.bottom - vis.top;
        if (copy) ::BitBlt(hDC, vis.left, vis.top, cx, cy, source.dc, srcX, srcY, SRCCOPY);
        else if (fade == 255 && BlendDirect(hDC, source, vis, srcX, srcY)) {}
        else ::AlphaBlend(hDC, vis.left, vis.top, cx, cy, source.dc, srcX, srcY, cx, cy, bf);
        return;
    }
    const SIZE size = { dst.right - dst.left, dst.bottom - dst.top };
    if (source.image != NULL && size.cx * size.cy >= kKeepScaledFromPixels) {
        if (HBITMAP scaled = ScaledPart(source.image, source.dc, src, size, copy)) {
            SourceDC scaledDC(scaled, 1);
            const BlendSource unscaled = { scaledDC, source.opaque, NULL, scaled };
            BlendPiece(hDC, unscaled, dst, { 0, 0, size.cx, size.cy }, fade, rcPaint);
            return;
        }
    }
    if (copy) {
        const int oldMode = ::SetStretchBltMode(hDC, COLORONCOLOR);
        ::StretchBlt(hDC, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, source.dc, src.left,
                     src.top, src.right - src.left, src.bottom - src.top, SRCCOPY);
        ::SetStretchBltMode(hDC, oldMode);
        return;
    }
    ::AlphaBlend(hDC, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top,
                 source.dc, src.left, src.top, src.right - src.left, src.bottom - src.top, bf);
}

static void BlendTiled(HDC hDC, const BlendSource& source, const RECT& dst, const RECT& src, BYTE fade, const RECT& rcPaint,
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
            BlendPiece(hDC, source, d, s, fade, rcPaint);
        }
    }
}

void DrawImagePart(HDC hDC, const TImageInfo* img, const RECT& rcDest, const RECT& rcPaint,
                   const RECT& rcSourceIn, const RECT& rcCornerSrc, const RECT& rcCornerDest,
                   BYTE uFade, bool hole, bool xtiled, bool ytiled,
                   bool tint, DWORD tintColor, int brightness, bool loaded)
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

    const bool nine = rcCornerSrc.left || rcCornerSrc.top || rcCornerSrc.right || rcCornerSrc.bottom;
    const bool unscaled = rcDest.right - rcDest.left == src.right - src.left && rcDest.bottom - rcDest.top == src.bottom - src.top;
    const int visW = rcTest.right - rcTest.left, visH = rcTest.bottom - rcTest.top;
    const int fromLeft = rcTest.left - rcDest.left, fromTop = rcTest.top - rcDest.top;
    const DWORD tintRgb = tintColor & 0xFFFFFF;
    const int tintBrightness = std::max(0, std::min(255, brightness));
    if (tint && loaded && unscaled && !nine && !hole && !xtiled && !ytiled && uFade == 255) {
        // A light preview's glow: recoloured on its way into the target, with no tinted copy made or looked up.
        if (BlendTintedUnscaled(hDC, rcTest.left, rcTest.top, visW, visH, img, src.left + fromLeft, src.top + fromTop,
                                tintRgb, tintBrightness))
            return;
    }

    if (tint && loaded && !unscaled && !nine && !hole && !xtiled && !ytiled && uFade == 255) {
        // A glow drawn at another size than its image's: the tinted copy is kept at the size it is drawn at.
        const SIZE size = { rcDest.right - rcDest.left, rcDest.bottom - rcDest.top };
        if (HBITMAP scaled = TintedScaledPart(img, src, size, tintColor, brightness, !img->bAlpha)) {
            SourceDC scaledDC(scaled, 1);
            const BlendSource source = { scaledDC, !img->bAlpha, NULL, scaled };
            BlendPiece(hDC, source, rcDest, { 0, 0, size.cx, size.cy }, uFade, rcPaint);
            return;
        }
        // A colour not kept (an effect's new colour each frame): the image's stretched copy, which is kept,
        // recoloured on its way into the target. A stretch copies whole pixels, so recolouring after it
        // gives the pixels recolouring before it gives.
        if (img->bAlpha) {
            SourceDC imageDC(img->hBitmap);
            HBITMAP stretched = ScaledPart(img, imageDC, src, size, false);
            if (stretched != NULL && BlendTintedUnscaled(hDC, rcTest.left, rcTest.top, visW, visH, stretched, fromLeft,
                                                         fromTop, tintRgb, tintBrightness))
                return;
        }
    }

    HBITMAP hSource = img->hBitmap;
    if (tint) {
        hSource = TintedPart(img, src, tintColor, brightness);
        if (hSource == NULL) return;
        OffsetRect(&src, -src.left, -src.top);
    }

    SourceDC hMemDC(hSource, 0, loaded || tint);
    const BlendSource source = { hMemDC, !img->bAlpha, loaded && !tint ? img : NULL, loaded ? hSource : NULL };

    const RECT& cs = rcCornerSrc;
    const RECT& cd = rcCornerDest;
    if (!nine) {
        if (xtiled || ytiled) BlendTiled(hDC, source, rcDest, src, uFade, rcPaint, xtiled, ytiled);
        else if (!hole) BlendPiece(hDC, source, rcDest, src, uFade, rcPaint);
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
                    BlendTiled(hDC, source, d, s, uFade, rcPaint, xtiled, ytiled);
                else
                    BlendPiece(hDC, source, d, s, uFade, rcPaint);
            }
        }
    }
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
                  false, 0, 0, false);
}

// Draws `img` as `info` says inside rcItem; `dest` and `corner` are info's rectangles at the DPI drawn at.
static void DrawImageInfo(HDC hDC, const RECT& rcItem, const RECT& rcPaint, const TDrawInfo& info,
                          const TImageInfo* img, const RECT& dest, const RECT& corner, bool tint, DWORD tintColor,
                          int brightness)
{
    RECT rcDest = rcItem;
    if (!::IsRectEmpty(&info.rcDest)) {
        rcDest.left = rcItem.left + dest.left;
        rcDest.top = rcItem.top + dest.top;
        rcDest.right = rcItem.left + dest.right;
        rcDest.bottom = rcItem.top + dest.bottom;
        // A dest rectangle is relative to the control and clipped to it.
        if (rcDest.right > rcItem.right) rcDest.right = rcItem.right;
        if (rcDest.bottom > rcItem.bottom) rcDest.bottom = rcItem.bottom;
    }
    RECT rcClip;
    if (!::IntersectRect(&rcClip, &rcDest, &rcPaint)) return;
    detail::DrawImagePart(hDC, img, rcDest, rcClip, info.rcSource, info.rcCorner, corner, info.uFade, info.bHole,
                          info.bTiledX, info.bTiledY, tint, tintColor, brightness, true);
}

bool CRenderEngine::DrawImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                              TDrawInfo& drawInfo)
{
    if (drawInfo.sImageName.IsEmpty() || pManager == NULL) return false;
    const TImageInfo* img = pManager->GetImageEx(drawInfo.sImageName, drawInfo.sResType, drawInfo.dwMask, drawInfo.bHSL);
    if (img == NULL) return false;
    RECT dest = drawInfo.rcDest, corner = drawInfo.rcCorner;
    pManager->GetDPIObj()->Scale(&dest);
    pManager->GetDPIObj()->Scale(&corner);
    DrawImageInfo(hDC, rcItem, rcPaint, drawInfo, img, dest, corner, false, 0, 0);
    return true;
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, HINSTANCE instance)
{
    return DrawImageString(hDC, pManager, rcItem, rcPaint, pStrImage, pStrModify, 0, 0, false);
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                    LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD dwTintColor, int nBrightness,
                                    bool bTint)
{
    const detail::KeptDrawing* drawing = detail::FindKeptDrawing(pManager, pStrImage, pStrModify);
    if (drawing == NULL) return false;
    DrawImageInfo(hDC, rcItem, rcPaint, drawing->info, drawing->image, drawing->dest, drawing->corner, bTint,
                  dwTintColor, nBrightness);
    return true;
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
        LPBYTE bits = NULL;
        s_pixel = CreateBgraDib(1, 1, &bits);
        s_bits = reinterpret_cast<DWORD*>(bits);
        if (s_pixel == NULL) return;
    }
    BYTE r = (BYTE)(((color >> 16) & 0xFF) * a / 255);
    BYTE g = (BYTE)(((color >> 8) & 0xFF) * a / 255);
    BYTE b = (BYTE)((color & 0xFF) * a / 255);
    *s_bits = ((DWORD)a << 24) | ((DWORD)r << 16) | ((DWORD)g << 8) | b;
    ::GdiFlush();
    detail::SourceDC hMemDC(s_pixel);
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ::AlphaBlend(hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, hMemDC, 0, 0, 1, 1, bf);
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

// Fills the rectangles with one colour (a frame's sides, a rounded shape's bands): an opaque colour with one
// brush selected once, which costs a fraction of a fill per rectangle.
static void FillRects(HDC hDC, const RECT* rects, int count, DWORD dwColor)
{
    if (!HasColor(dwColor)) return;
    const DWORD color = OpaqueIfNoAlpha(dwColor);
    if ((color >> 24) != 255) {
        for (int i = 0; i < count; ++i) CRenderEngine::DrawColor(hDC, rects[i], color);
        return;
    }
    const HBRUSH brush = ::CreateSolidBrush(RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    const HGDIOBJ old = ::SelectObject(hDC, brush);
    for (int i = 0; i < count; ++i) {
        const RECT& r = rects[i];
        if (r.right > r.left && r.bottom > r.top) ::PatBlt(hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, PATCOPY);
    }
    ::SelectObject(hDC, old);
    ::DeleteObject(brush);
}

void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle)
{
    if (!HasColor(dwPenColor) || nSize <= 0) return;
    // The border lies inside the rectangle.
    RECT top = { rc.left, rc.top, rc.right, std::min<LONG>(rc.top + nSize, rc.bottom) };
    // Below the top side: on a rectangle thinner than twice the border the two meet.
    RECT bottom = { rc.left, std::max<LONG>(rc.bottom - nSize, top.bottom), rc.right, rc.bottom };
    RECT left = { rc.left, top.bottom, std::min<LONG>(rc.left + nSize, rc.right), bottom.top };
    RECT right = { std::max<LONG>(rc.right - nSize, rc.left), top.bottom, rc.right, bottom.top };
    const RECT sides[] = { top, left, right, bottom };
    FillRects(hDC, sides, 4, dwPenColor);
}

// Rounded rectangles without GDI+: straight parts are plain fills, the four corners come from an
// antialiased coverage mask (kept per radius and border) blended in; straight into the target's pixels
// where it is a plain 32-bit DIB.
namespace {

void BlendCorners(HDC hDC, const RECT& rc, int rx, int ry, int border, DWORD color)
{
    const DWORD* corners = detail::CornerPixels(rx, ry, border, color);
    LPBYTE bits = detail::g_tint.Ensure(2 * rx, 2 * ry);
    if (bits == NULL) return;
    DWORD* p = reinterpret_cast<DWORD*>(bits);
    for (int y = 0; y < 2 * ry; ++y) std::copy(corners + y * 2 * rx, corners + (y + 1) * 2 * rx, p + y * detail::g_tint.w);
    ::GdiFlush();
    detail::SourceDC hMem(detail::g_tint.hBitmap);
    BLENDFUNCTION bf = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ::AlphaBlend(hDC, rc.left, rc.top, rx, ry, hMem, 0, 0, rx, ry, bf);
    ::AlphaBlend(hDC, rc.right - rx, rc.top, rx, ry, hMem, rx, 0, rx, ry, bf);
    ::AlphaBlend(hDC, rc.left, rc.bottom - ry, rx, ry, hMem, 0, ry, rx, ry, bf);
    ::AlphaBlend(hDC, rc.right - rx, rc.bottom - ry, rx, ry, hMem, rx, ry, rx, ry, bf);
}

// Corner radii that fit the rectangle.
void FitRadii(const RECT& rc, int width, int height, int& rx, int& ry)
{
    rx = std::max(0, std::min<int>(width / 2, (rc.right - rc.left) / 2));
    ry = std::max(0, std::min<int>(height / 2, (rc.bottom - rc.top) / 2));
}

} // namespace

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                                  int nStyle)
{
    if (!HasColor(dwPenColor) || nSize <= 0) return;
    int rx, ry;
    FitRadii(rc, width, height, rx, ry);
    if (rx <= 0 || ry <= 0) {
        DrawRect(hDC, rc, nSize, dwPenColor, nStyle);
        return;
    }
    DWORD color = OpaqueIfNoAlpha(dwPenColor);
    const RECT sides[] = { { rc.left + rx, rc.top, rc.right - rx, rc.top + nSize },
                           { rc.left + rx, rc.bottom - nSize, rc.right - rx, rc.bottom },
                           { rc.left, rc.top + ry, rc.left + nSize, rc.bottom - ry },
                           { rc.right - nSize, rc.top + ry, rc.right, rc.bottom - ry } };
    if (detail::DrawRoundedDirect(hDC, rc, rx, ry, nSize, sides, 4, color)) return;
    FillRects(hDC, sides, 4, color);
    BlendCorners(hDC, rc, rx, ry, nSize, color);
}

void CRenderEngine::FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD dwColor)
{
    if (!HasColor(dwColor)) return;
    int rx, ry;
    FitRadii(rc, width, height, rx, ry);
    if (rx <= 0 || ry <= 0) {
        DrawColor(hDC, rc, dwColor);
        return;
    }
    DWORD color = OpaqueIfNoAlpha(dwColor);
    const RECT bands[] = { { rc.left + rx, rc.top, rc.right - rx, rc.top + ry },
                           { rc.left, rc.top + ry, rc.right, rc.bottom - ry },
                           { rc.left + rx, rc.bottom - ry, rc.right - rx, rc.bottom } };
    if (detail::DrawRoundedDirect(hDC, rc, rx, ry, 0, bands, 3, color)) return;
    FillRects(hDC, bands, 3, color);
    BlendCorners(hDC, rc, rx, ry, 0, color);
}

// ----------------------------------------------------------------- text ----

namespace detail {

static const KeptFontScope* g_keptFonts = NULL;  // the innermost scope

KeptFontScope::KeptFontScope(HDC dc, HFONT first)
    : m_dc(dc), m_original(first ? ::SelectObject(dc, first) : ::GetCurrentObject(dc, OBJ_FONT)), m_outer(g_keptFonts)
{
    g_keptFonts = this;
}

KeptFontScope::~KeptFontScope()
{
    if (m_original != NULL && ::GetCurrentObject(m_dc, OBJ_FONT) != m_original) ::SelectObject(m_dc, m_original);
    g_keptFonts = m_outer;
}

bool KeptFontScope::Keeps(HDC dc)
{
    for (const KeptFontScope* scope = g_keptFonts; scope != NULL; scope = scope->m_outer)
        if (scope->m_dc == dc) return true;
    return false;
}

} // namespace detail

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
    // GDI text with antialiased fonts (the fonts are created with ANTIALIASED_QUALITY):
    // as smooth as GDI+ here and many times faster, which lighting frames need.
    DWORD color = OpaqueIfNoAlpha(dwTextColor ? dwTextColor : 0xFF000000);
    // Selecting a font costs more than drawing a short text: skip it when the DC holds the font already, and
    // leave it selected for the next text where a scope puts the DC's font back (the paint manager's paint).
    const HFONT hFont = FontFor(pManager, iFont);
    HGDIOBJ hOldFont = NULL;
    if ((HFONT)::GetCurrentObject(hDC, OBJ_FONT) != hFont) {
        hOldFont = ::SelectObject(hDC, hFont);
        if (KeptFontScope::Keeps(hDC)) hOldFont = NULL;
    }
    int oldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF oldColor = ::SetTextColor(hDC, RGB((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF));
    UINT format = uStyle | DT_NOPREFIX;
    RECT box = rc;
    if (!(format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
        // Multi-line text: DrawText centres only single lines, so place the block ourselves.
        RECT measure = rc;
        ::DrawTextW(hDC, pstrText, -1, &measure, (format | DT_CALCRECT) & ~(DT_VCENTER | DT_BOTTOM));
        int h = measure.bottom - measure.top;
        if (format & DT_VCENTER) box.top += ((rc.bottom - rc.top) - h) / 2;
        else box.top = rc.bottom - h;
        format &= ~(DT_VCENTER | DT_BOTTOM);
    }
    ::DrawTextW(hDC, pstrText, -1, &box, format);
    ::SetTextColor(hDC, oldColor);
    ::SetBkMode(hDC, oldMode);
    if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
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
    HDC hTmp = NULL;
    if (hDC == NULL) hDC = hTmp = ::CreateCompatibleDC(NULL);
    HFONT hOldFont = (HFONT)::SelectObject(hDC, FontFor(pManager, iFont));
    RECT rc = { 0, 0, 0, 0 };
    if (!(uStyle & DT_SINGLELINE) && (uStyle & DT_WORDBREAK)) rc.right = 9999;
    ::DrawTextW(hDC, pstrText, -1, &rc, DT_CALCRECT | DT_NOPREFIX | (uStyle & (DT_SINGLELINE | DT_WORDBREAK)));
    size.cx = rc.right - rc.left;
    size.cy = rc.bottom - rc.top;
    ::SelectObject(hDC, hOldFont);
    if (hTmp) ::DeleteDC(hTmp);
    return size;
}

HBITMAP CRenderEngine::GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc)
{
    // Paints the control into a window-sized scratch bitmap, then copies out rc.
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (cx <= 0 || cy <= 0 || pControl == NULL || rc.left < 0 || rc.top < 0) return NULL;
    auto makeDib = [](int w, int h) -> HBITMAP {
        LPBYTE bits = NULL;
        return CreateBgraDib(w, h, &bits);
    };
    HBITMAP hFull = makeDib(rc.right, rc.bottom);
    AddTopDownTarget(hFull);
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
