// Unscaled alpha blending straight into a memory DC's 32-bit DIB. AlphaBlend is a general stretching
// blend and costs several times the arithmetic it does on a small image; a light frame blends hundreds
// of small images. The result is AlphaBlend's own: dst = src + dst * (255 - srcAlpha) / 255, rounded to
// nearest, on all four channels.
#include "PaintSupport.h"

#include <cstring>
#include <unordered_map>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DuiLib {
namespace detail {

namespace {

// The 32-bit pixels of a DIB section; rows go down by `stride` pixels from row 0.
struct DibPixels {
    DWORD* first = NULL;
    int w = 0, h = 0;
    int stride = 0;
    DWORD* At(int x, int y) const { return first + y * stride + x; }
};

bool DibOf(HBITMAP bitmap, DIBSECTION& ds)
{
    return bitmap != NULL && ::GetObject(bitmap, sizeof(ds), &ds) == sizeof(ds) && ds.dsBm.bmBitsPixel == 32 &&
           ds.dsBm.bmBits != NULL && ds.dsBmih.biCompression == BI_RGB;
}

void SetRows(const DIBSECTION& ds, bool topDown, DibPixels& out)
{
    out.w = ds.dsBm.bmWidth;
    out.h = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
    DWORD* bits = static_cast<DWORD*>(ds.dsBm.bmBits);
    out.first = topDown ? bits : bits + (out.h - 1) * out.w;
    out.stride = topDown ? out.w : -out.w;
}

// Targets made top-down by the layer itself (back buffers), by bitmap and pixels.
struct KnownTarget {
    HBITMAP bitmap;
    const void* bits;
};
KnownTarget g_knownTargets[8];
size_t g_nextKnownTarget = 0;

bool KnownTopDown(HBITMAP bitmap, const void* bits)
{
    for (const KnownTarget& known : g_knownTargets)
        if (known.bitmap == bitmap && known.bits == bits) return true;
    return false;
}

// The back buffer of the paint under way, described once for all the blends into it.
struct PaintTargetState {
    HDC dc = NULL;
    HBITMAP bitmap = NULL;
    DibPixels rows;
};
PaintTargetState g_paintTarget;

// Which way the target's rows lie in memory is not told by the DIB (its header height reads positive
// either way). Unless the layer made the target itself, the top row as GDI reads it is compared with the
// first and the last row in memory; false when the two rows look alike there (nothing tells them apart:
// AlphaBlend is used instead).
bool RowsOfTarget(HDC dc, POINT offset, DibPixels& out)
{
    const HBITMAP bitmap = (HBITMAP)::GetCurrentObject(dc, OBJ_BITMAP);
    if (dc == g_paintTarget.dc && bitmap == g_paintTarget.bitmap) {
        out = g_paintTarget.rows;
        return true;
    }
    DIBSECTION ds;
    if (!DibOf(bitmap, ds)) return false;
    SetRows(ds, true, out);
    if (out.h == 1 || KnownTopDown(bitmap, ds.dsBm.bmBits)) return true;
    const int n = out.w < 64 ? out.w : 64;
    // The probe row stays selected in its DC for the life of the process (selecting costs more than the rest).
    static LPBYTE s_probeBits = NULL;
    static HBITMAP s_probe = CreateBgraDib(64, 1, &s_probeBits);
    static HDC s_probeDC = s_probe != NULL ? ::CreateCompatibleDC(NULL) : NULL;
    static const bool s_ready = s_probeDC != NULL && ::SelectObject(s_probeDC, s_probe) != NULL;
    if (!s_ready) return false;
    ::BitBlt(s_probeDC, 0, 0, n, 1, dc, -offset.x, -offset.y, SRCCOPY);
    ::GdiFlush();
    const DWORD* memoryFirst = static_cast<const DWORD*>(ds.dsBm.bmBits);
    const DWORD* memoryLast = memoryFirst + (out.h - 1) * out.w;
    const bool first = std::memcmp(s_probeBits, memoryFirst, n * 4) == 0;
    const bool last = std::memcmp(s_probeBits, memoryLast, n * 4) == 0;
    if (first == last) return false;
    SetRows(ds, first, out);
    return true;
}

// Where the DC's drawing may land, in device pixels, and the offset from logical to device pixels; false
// when the DC maps or clips in a way this blend does not follow. The clip box is the clip region, the meta
// region and the bitmap's bounds together; it is exact when that is a single rectangle.
bool PlainTarget(HDC dc, RECT& clip, POINT& offset)
{
    if (::GetObjectType(dc) != OBJ_MEMDC) return false;
    if (::GetMapMode(dc) != MM_TEXT || ::GetGraphicsMode(dc) != GM_COMPATIBLE) return false;
    POINT viewport, window;
    if (!::GetViewportOrgEx(dc, &viewport) || !::GetWindowOrgEx(dc, &window)) return false;
    offset = { viewport.x - window.x, viewport.y - window.y };
    const int shape = ::GetClipBox(dc, &clip);
    if (shape == NULLREGION) ::SetRectEmpty(&clip);
    else if (shape != SIMPLEREGION) return false;
    else ::OffsetRect(&clip, offset.x, offset.y);
    return true;
}

// Two channels at a time (blue and red, then green and alpha), each in its own 16-bit lane: a premultiplied
// source never carries out of a lane.
inline DWORD BlendPixel(DWORD dst, DWORD src)
{
    const DWORD alpha = src >> 24;
    if (alpha == 255) return src;
    if (src == 0) return dst;
    const DWORD keep = 255 - alpha;
    DWORD rb = (dst & 0x00FF00FF) * keep + 0x00800080;  // (t + t / 256) / 256 is t / 255 rounded
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    DWORD ga = ((dst >> 8) & 0x00FF00FF) * keep + 0x00800080;
    ga = (ga + ((ga >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return src + rb + ga;
}

#if defined(__SSE2__)
// BlendPixel on four pixels: each channel in a 16-bit lane, the same arithmetic (an opaque or a transparent
// source gives src or dst there as well).
inline __m128i BlendFour(__m128i dst, __m128i src)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i alpha = _mm_srli_epi32(src, 24);
    const __m128i keep = _mm_sub_epi16(full, _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(keep, keep)), half);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(keep, keep)), half);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    return _mm_add_epi32(src, _mm_packus_epi16(lo, hi));
}

// Source pixels as they are.
struct Unchanged {
    __m128i operator()(__m128i px) const { return px; }
};

// TintRecolour on four pixels: the luminances worked out together (a multiply-add of each pixel's channels
// by their weights, then the two halves added), their colours looked up one by one.
class TintFour {
public:
    TintFour(DWORD tintColor, int brightness) : m_recolour(tintColor, brightness) {}
    __m128i operator()(__m128i px) const
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i weights = _mm_set_epi16(0, 77, 150, 29, 0, 77, 150, 29);  // alpha, red, green, blue
        const __m128i low = _mm_madd_epi16(_mm_unpacklo_epi8(px, zero), weights);   // per pixel: b + g, r + 0
        const __m128i high = _mm_madd_epi16(_mm_unpackhi_epi8(px, zero), weights);
        const __m128 lowF = _mm_castsi128_ps(low), highF = _mm_castsi128_ps(high);
        const __m128i blueGreen = _mm_castps_si128(_mm_shuffle_ps(lowF, highF, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i red = _mm_castps_si128(_mm_shuffle_ps(lowF, highF, _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i lum = _mm_srli_epi32(_mm_add_epi32(blueGreen, red), 8);
        const __m128i first = _mm_unpacklo_epi32(Colour(_mm_extract_epi16(lum, 0)), Colour(_mm_extract_epi16(lum, 2)));
        const __m128i second = _mm_unpacklo_epi32(Colour(_mm_extract_epi16(lum, 4)), Colour(_mm_extract_epi16(lum, 6)));
        return _mm_or_si128(_mm_and_si128(px, _mm_set1_epi32(int(0xFF000000))), _mm_unpacklo_epi64(first, second));
    }

private:
    __m128i Colour(int lum) const { return _mm_cvtsi32_si128(int(m_recolour.ColourAt(unsigned(lum)))); }
    TintRecolour m_recolour;
};

// Blends `n` source pixels over `d`, each passed through `four` on the way, four at a time (the last few
// through a padded piece); four transparent source pixels are skipped.
template <typename Four>
void BlendSpan(DWORD* d, const DWORD* s, int n, const Four& four)
{
    const __m128i zero = _mm_setzero_si128();
    for (; n >= 4; n -= 4, d += 4, s += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), BlendFour(dst, four(src)));
    }
    if (n == 0) return;
    alignas(16) DWORD src[4] = {}, dst[4] = {};
    std::memcpy(src, s, n * 4);
    std::memcpy(dst, d, n * 4);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst), BlendFour(_mm_load_si128(reinterpret_cast<const __m128i*>(dst)),
                                                               four(_mm_load_si128(reinterpret_cast<const __m128i*>(src)))));
    std::memcpy(d, dst, n * 4);
}

// Blends `n` pixels of an image tinted by `recolour` over `d`, the luminance of each source pixel read from
// `lum` (worked out once per image) instead of from the pixel: the pixels TintFour gives, at a fraction of
// the work. Four transparent source pixels are skipped.
void BlendTintedSpan(DWORD* d, const DWORD* s, const BYTE* lum, int n, const TintRecolour& recolour)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000));
    for (; n >= 4; n -= 4, d += 4, s += 4, lum += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(src, zero)) == 0xFFFF) continue;
        const __m128i colours = _mm_set_epi32(int(recolour.ColourAt(lum[3])), int(recolour.ColourAt(lum[2])),
                                              int(recolour.ColourAt(lum[1])), int(recolour.ColourAt(lum[0])));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                         BlendFour(dst, _mm_or_si128(_mm_and_si128(src, alphaMask), colours)));
    }
    if (n == 0) return;
    alignas(16) DWORD tinted[4] = {}, dst[4] = {};
    for (int i = 0; i < n; ++i) tinted[i] = (s[i] & 0xFF000000) | recolour.ColourAt(lum[i]);
    std::memcpy(dst, d, n * 4);
    _mm_store_si128(reinterpret_cast<__m128i*>(dst), BlendFour(_mm_load_si128(reinterpret_cast<const __m128i*>(dst)),
                                                               _mm_load_si128(reinterpret_cast<const __m128i*>(tinted))));
    std::memcpy(d, dst, n * 4);
}
#else
// Source pixels as they are.
struct Unchanged {
    DWORD operator()(DWORD px) const { return px; }
};

// Blends `n` source pixels over `d`, each passed through `pixelOf` on the way; transparent ones are skipped.
template <typename PixelOf>
void BlendSpan(DWORD* d, const DWORD* s, int n, const PixelOf& pixelOf)
{
    for (; n > 0; --n, ++d, ++s)
        if (*s != 0) *d = BlendPixel(*d, pixelOf(*s));
}

// Blends `n` pixels of an image tinted by `recolour` over `d`, the luminance of each read from `lum`.
void BlendTintedSpan(DWORD* d, const DWORD* s, const BYTE* lum, int n, const TintRecolour& recolour)
{
    for (; n > 0; --n, ++d, ++s, ++lum)
        if (*s != 0) *d = BlendPixel(*d, (*s & 0xFF000000) | recolour.ColourAt(*lum));
}
#endif

}  // namespace

namespace {

// Below this many pixels AlphaBlend's fixed cost is less than the checks here.
const int kFromPixels = 256;

// Blends a cx x cy source into the target at (x, y): `blendRow(d, row, column, n)` blends n source pixels
// from `row` and `column` of the source over `d`, for the part of each row the target shows.
template <typename RowBlend>
bool BlendRows(HDC hDC, int x, int y, int cx, int cy, const RowBlend& blendRow)
{
    DibPixels dst;
    RECT clip;
    POINT offset;
    if (!PlainTarget(hDC, clip, offset) || !RowsOfTarget(hDC, offset, dst)) return false;
    const RECT wanted = { x + offset.x, y + offset.y, x + offset.x + cx, y + offset.y + cy };
    const RECT bounds = { 0, 0, dst.w, dst.h };
    RECT vis;
    if (!::IntersectRect(&vis, &wanted, &clip) || !::IntersectRect(&vis, &vis, &bounds)) return true;
    for (int row = vis.top; row < vis.bottom; ++row)
        blendRow(dst.At(vis.left, row), row - wanted.top, vis.left - wanted.left, vis.right - vis.left);
    return true;
}

// Blends source rows starting at `first` (row length `stride` pixels), each pixel passed through `pixelOf`.
template <typename PixelOf>
bool BlendRows(HDC hDC, int x, int y, int cx, int cy, const DWORD* first, int stride, const PixelOf& pixelOf)
{
    return BlendRows(hDC, x, y, cx, cy, [&](DWORD* d, int row, int column, int n) {
        BlendSpan(d, first + row * stride + column, n, pixelOf);
    });
}

// Images drawn tinted are small and few (light previews' glows); a larger one is tinted pixel by pixel.
const int kMaxLuminancePixels = 256 * 256;

// Blends source rows starting at `first` (row length `stride` pixels) recoloured with the tint, each pixel's
// luminance read from the same place in `lumFirst`'s rows.
bool BlendTintedByLuminance(HDC hDC, int x, int y, int cx, int cy, const DWORD* first, const BYTE* lumFirst,
                            int stride, DWORD tintColor, int brightness)
{
    const TintRecolour recolour(tintColor, brightness);
    return BlendRows(hDC, x, y, cx, cy, [&](DWORD* d, int row, int column, int n) {
        BlendTintedSpan(d, first + row * stride + column, lumFirst + row * stride + column, n, recolour);
    });
}

// The luminance TintRecolour gives each pixel of a loaded image drawn tinted, worked out once per image.
struct Luminances {
    const void* pixels;  // the image's pixels they were worked out from
    std::vector<BYTE> of;
};

std::unordered_map<const TImageInfo*, Luminances>& LuminanceTable()
{
    static std::unordered_map<const TImageInfo*, Luminances> table;  // UI thread only, as all drawing
    return table;
}

// The luminances of the image's pixels, row by row; NULL for an image too large to keep them for.
const BYTE* LuminancesOf(const TImageInfo* img)
{
    if (img->nX <= 0 || img->nY <= 0) return NULL;
    Luminances& kept = LuminanceTable()[img];
    if (kept.pixels == img->pBits && !kept.of.empty()) return kept.of.data();
    if (!WorkOutLuminances(reinterpret_cast<const DWORD*>(img->pBits), img->nX, img->nY, kept.of)) return NULL;
    kept.pixels = img->pBits;
    return kept.of.data();
}

}  // namespace

void AddTopDownTarget(HBITMAP bitmap)
{
    DIBSECTION ds;
    if (!DibOf(bitmap, ds)) return;
    g_knownTargets[g_nextKnownTarget] = { bitmap, ds.dsBm.bmBits };
    g_nextKnownTarget = (g_nextKnownTarget + 1) % (sizeof(g_knownTargets) / sizeof(g_knownTargets[0]));
}

PaintTarget::PaintTarget(HDC dc, HBITMAP bitmap) : m_previousDC(g_paintTarget.dc), m_previousBitmap(g_paintTarget.bitmap)
{
    DIBSECTION ds;
    if (!DibOf(bitmap, ds)) dc = NULL;
    else SetRows(ds, true, g_paintTarget.rows);
    g_paintTarget.dc = dc;
    g_paintTarget.bitmap = bitmap;
}

PaintTarget::~PaintTarget()
{
    g_paintTarget.dc = m_previousDC;
    g_paintTarget.bitmap = m_previousBitmap;
    DIBSECTION ds;
    if (g_paintTarget.dc != NULL && DibOf(g_paintTarget.bitmap, ds)) SetRows(ds, true, g_paintTarget.rows);
}

bool BlendUnscaled(HDC hDC, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy)
{
    if (cx <= 0 || cy <= 0 || cx * cy < kFromPixels) return false;
    DIBSECTION sourceDib;
    DibPixels src;
    if (!DibOf(source, sourceDib)) return false;
    SetRows(sourceDib, true, src);
    if (sx < 0 || sy < 0 || sx + cx > src.w || sy + cy > src.h) return false;
    return BlendRows(hDC, x, y, cx, cy, src.At(sx, sy), src.stride, Unchanged());
}

bool BlendImageUnscaled(HDC hDC, int x, int y, int cx, int cy, const TImageInfo* img, int sx, int sy)
{
    if (cx <= 0 || cy <= 0 || cx * cy < kFromPixels || img == NULL || img->pBits == NULL) return false;
    if (sx < 0 || sy < 0 || sx + cx > img->nX || sy + cy > img->nY) return false;
    const DWORD* first = reinterpret_cast<const DWORD*>(img->pBits) + sy * img->nX + sx;
    return BlendRows(hDC, x, y, cx, cy, first, img->nX, Unchanged());
}

namespace {

// Blends source rows starting at `first` (row length `stride` pixels), each recoloured with the tint.
bool BlendTintedPixels(HDC hDC, int x, int y, int cx, int cy, const DWORD* first, int stride, DWORD tintColor,
                       int brightness)
{
#if defined(__SSE2__)
    const TintFour tint(tintColor, brightness);
#else
    const TintRecolour tint(tintColor, brightness);
#endif
    return BlendRows(hDC, x, y, cx, cy, first, stride, tint);
}

}  // namespace

bool BlendTintedUnscaled(HDC hDC, int x, int y, int cx, int cy, const TImageInfo* img, int sx, int sy,
                         DWORD tintColor, int brightness)
{
    // No size limit: the other way, a tinted copy drawn by AlphaBlend, costs more whatever the size.
    if (cx <= 0 || cy <= 0 || img == NULL || img->pBits == NULL) return false;
    if (sx < 0 || sy < 0 || sx + cx > img->nX || sy + cy > img->nY) return false;
    const DWORD* first = reinterpret_cast<const DWORD*>(img->pBits) + sy * img->nX + sx;
    if (const BYTE* luminances = LuminancesOf(img))
        return BlendTintedByLuminance(hDC, x, y, cx, cy, first, luminances + sy * img->nX + sx, img->nX, tintColor,
                                      brightness);
    return BlendTintedPixels(hDC, x, y, cx, cy, first, img->nX, tintColor, brightness);
}

bool BlendTintedUnscaled(HDC hDC, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy, DWORD tintColor,
                         int brightness)
{
    DIBSECTION ds;
    if (cx <= 0 || cy <= 0 || !DibOf(source, ds)) return false;
    const int w = ds.dsBm.bmWidth, h = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
    if (sx < 0 || sy < 0 || sx + cx > w || sy + cy > h) return false;
    const DWORD* first = static_cast<const DWORD*>(ds.dsBm.bmBits) + sy * w + sx;
    if (const BYTE* luminances = ScaledPartLuminances(source))
        return BlendTintedByLuminance(hDC, x, y, cx, cy, first, luminances + sy * w + sx, w, tintColor, brightness);
    return BlendTintedPixels(hDC, x, y, cx, cy, first, w, tintColor, brightness);
}

bool WorkOutLuminances(const DWORD* pixels, int width, int height, std::vector<BYTE>& out)
{
    if (pixels == NULL || width <= 0 || height <= 0 || width * height > kMaxLuminancePixels) return false;
    out.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < out.size(); ++i) out[i] = BYTE(TintRecolour::LuminanceOf(pixels[i]));
    return true;
}

void ForgetLuminances(const TImageInfo* img)
{
    LuminanceTable().erase(img);
}

bool PlainTargetPixels(HDC hDC, TargetPixels& out)
{
    DibPixels dst;
    RECT clip;
    if (!PlainTarget(hDC, clip, out.offset) || !RowsOfTarget(hDC, out.offset, dst)) return false;
    const RECT bounds = { 0, 0, dst.w, dst.h };
    if (!::IntersectRect(&out.visible, &clip, &bounds)) ::SetRectEmpty(&out.visible);
    out.first = dst.first;
    out.stride = dst.stride;
    return true;
}

void BlendRow(DWORD* d, const DWORD* s, int n)
{
    if (n > 0) BlendSpan(d, s, n, Unchanged());
}

}  // namespace detail
}  // namespace DuiLib
