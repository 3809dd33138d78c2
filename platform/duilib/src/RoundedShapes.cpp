// Rounded rectangles' corners: an antialiased coverage mask per radius and border, worked out once and kept,
// and the premultiplied pixels it gives in a colour. Where the target is a plain 32-bit DIB a rounded shape is
// drawn straight into its pixels: a small key's corners cost eight AlphaBlend calls otherwise, each several
// times the few dozen pixels it blends.
#include "RoundedShapes.h"

#include <algorithm>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace DuiLib {
namespace detail {

namespace {

// The top-left corner's coverage (0-255) of a quarter ellipse of radii rx, ry; with a border, of the ring
// between it and the ellipse `border` pixels inside.
struct CornerMask {
    int rx, ry, border;
    std::vector<BYTE> coverage;  // rx * ry
};

const CornerMask& GetCornerMask(int rx, int ry, int border)
{
    static std::vector<CornerMask> cache;
    for (auto& m : cache)
        if (m.rx == rx && m.ry == ry && m.border == border) return m;
    CornerMask m = { rx, ry, border, std::vector<BYTE>(rx * ry) };
    const int ss = 4;  // 4x4 samples per pixel
    double irx = rx - border, iry = ry - border;
    for (int y = 0; y < ry; ++y)
        for (int x = 0; x < rx; ++x) {
            int inside = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    double px = x + (i + 0.5) / ss - rx, py = y + (j + 0.5) / ss - ry;
                    bool outer = (px * px) / (double(rx) * rx) + (py * py) / (double(ry) * ry) <= 1.0;
                    bool inner = border > 0 && irx > 0 && iry > 0 &&
                                 (px * px) / (irx * irx) + (py * py) / (iry * iry) <= 1.0;
                    if (outer && !inner) ++inside;
                }
            m.coverage[y * rx + x] = (BYTE)(inside * 255 / (ss * ss));
        }
    if (cache.size() > 64) cache.erase(cache.begin());
    cache.push_back(m);
    return cache.back();
}

// The colour's premultiplied pixel at a coverage (255: the colour itself, as a translucent fill blends it).
DWORD PremultipliedAt(DWORD color, int coverage)
{
    const int a = coverage * int(color >> 24) / 255;
    const int r = int((color >> 16) & 0xFF) * a / 255, g = int((color >> 8) & 0xFF) * a / 255, b = int(color & 0xFF) * a / 255;
    return DWORD(a) << 24 | DWORD(r) << 16 | DWORD(g) << 8 | DWORD(b);
}

// The corner pixels of the colours drawn lately (a page's keys share a few).
struct KeptCorners {
    int rx = 0, ry = 0, border = -1;
    DWORD color = 0;
    std::vector<DWORD> pixels;
};
KeptCorners g_keptCorners[16];
size_t g_nextKeptCorners = 0;

// The part of `wanted` (logical pixels) that lands on the target, in device pixels; false when none does.
bool VisiblePart(const TargetPixels& target, const RECT& wanted, RECT& part)
{
    RECT device = wanted;
    ::OffsetRect(&device, target.offset.x, target.offset.y);
    return ::IntersectRect(&part, &device, &target.visible) != FALSE;
}

// Sets `n` pixels to `value`, four at a time where SSE2 is there (a row of a key's fill is most of its cost).
void SetRow(DWORD* d, int n, DWORD value)
{
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(int(value));
    for (; n >= 4; n -= 4, d += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d), four);
#endif
    for (; n > 0; --n) *d++ = value;
}

// Fills the rectangle as DrawColor does: an opaque colour is written as GDI's solid fill writes it (alpha 0),
// a translucent one blended.
void FillPart(const TargetPixels& target, const RECT& rc, DWORD color)
{
    RECT part;
    if (rc.right <= rc.left || rc.bottom <= rc.top || !VisiblePart(target, rc, part)) return;
    const int n = part.right - part.left;
    if ((color >> 24) == 255) {
        const DWORD solid = color & 0x00FFFFFF;
        for (int y = part.top; y < part.bottom; ++y) SetRow(target.At(part.left, y), n, solid);
        return;
    }
    static std::vector<DWORD> s_row;
    const DWORD px = PremultipliedAt(color, 255);
    if (s_row.size() < size_t(n)) s_row.resize(n);
    std::fill_n(s_row.begin(), n, px);
    for (int y = part.top; y < part.bottom; ++y) BlendRow(target.At(part.left, y), s_row.data(), n);
}

// Blends the 2rx x 2ry corner pixels' quarter at (qx, qy) over the target at (x, y), logical pixels.
void BlendCorner(const TargetPixels& target, int x, int y, const DWORD* corners, int rx, int ry, int qx, int qy)
{
    const RECT wanted = { x, y, x + rx, y + ry };
    RECT part;
    if (!VisiblePart(target, wanted, part)) return;
    const int stride = 2 * rx;
    const int left = part.left - (x + target.offset.x), top = part.top - (y + target.offset.y);
    for (int row = part.top; row < part.bottom; ++row)
        BlendRow(target.At(part.left, row), corners + (qy + top + row - part.top) * stride + qx + left,
                 part.right - part.left);
}

}  // namespace

const DWORD* CornerPixels(int rx, int ry, int border, DWORD color)
{
    for (const KeptCorners& kept : g_keptCorners)
        if (kept.rx == rx && kept.ry == ry && kept.border == border && kept.color == color) return kept.pixels.data();
    KeptCorners& kept = g_keptCorners[g_nextKeptCorners];
    g_nextKeptCorners = (g_nextKeptCorners + 1) % (sizeof(g_keptCorners) / sizeof(g_keptCorners[0]));
    const CornerMask& mask = GetCornerMask(rx, ry, border);
    kept.rx = rx;
    kept.ry = ry;
    kept.border = border;
    kept.color = color;
    kept.pixels.assign(size_t(4) * rx * ry, 0);
    const int stride = 2 * rx;
    DWORD* p = kept.pixels.data();
    for (int y = 0; y < ry; ++y)
        for (int x = 0; x < rx; ++x) {
            const DWORD px = PremultipliedAt(color, mask.coverage[y * rx + x]);
            p[y * stride + x] = px;                                // top-left
            p[y * stride + (2 * rx - 1 - x)] = px;                 // top-right
            p[(2 * ry - 1 - y) * stride + x] = px;                 // bottom-left
            p[(2 * ry - 1 - y) * stride + (2 * rx - 1 - x)] = px;  // bottom-right
        }
    return p;
}

bool DrawRoundedDirect(HDC hDC, const RECT& rc, int rx, int ry, int border, const RECT* parts, int count, DWORD color)
{
    TargetPixels target;
    if (!PlainTargetPixels(hDC, target)) return false;
    for (int i = 0; i < count; ++i) FillPart(target, parts[i], color);
    const DWORD* corners = CornerPixels(rx, ry, border, color);
    BlendCorner(target, rc.left, rc.top, corners, rx, ry, 0, 0);
    BlendCorner(target, rc.right - rx, rc.top, corners, rx, ry, rx, 0);
    BlendCorner(target, rc.left, rc.bottom - ry, corners, rx, ry, 0, ry);
    BlendCorner(target, rc.right - rx, rc.bottom - ry, corners, rx, ry, rx, ry);
    return true;
}

}  // namespace detail
}  // namespace DuiLib
