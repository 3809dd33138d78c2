// Helpers of the painting sources: when painting is asked for, the invalidation batches and the cache of
// tinted image parts (not part of the public interface).
#pragma once

#include "Internal.h"

namespace DuiLib {
namespace detail {

// A top-down 32-bit DIB section of w x h pixels; *bits receives its pixels. NULL when it cannot be made.
HBITMAP CreateBgraDib(int w, int h, LPBYTE* bits);

// The window is visible and not minimised: only then is painting asked for.
inline bool WindowShown(HWND hWnd) { return ::IsWindowVisible(hWnd) && !::IsIconic(hWnd); }

// The rectangle joins the manager's open invalidation batch; false when it has none.
bool AddToInvalidateBatch(const CPaintManagerUI* manager, const RECT& rc);
// A request for a new layout joins the manager's open batch (asked once when the batch ends); false when
// it has none.
bool AddLayoutRequestToInvalidateBatch(const CPaintManagerUI* manager);
// A manager that goes drops its batch.
void DropInvalidateBatch(const CPaintManagerUI* manager);

// A tint applied to premultiplied pixels: each becomes the tint colour at the pixel's own luminance, scaled
// by the brightness (0-255); alpha is kept. channel = tint * brightness * luminance / 255^2, the division
// done as a multiply by 2^32 / 255^2 (exact over this range). The colour for each of the 256 luminances is
// worked out once, by adding up the multiples, so a pixel costs its luminance and one look-up.
class TintRecolour {
public:
    TintRecolour(DWORD tintColor, int brightness)
    {
        const unsigned long long inv = 66052;  // ceil(2^32 / 65025)
        const unsigned long long stepR = ((tintColor >> 16) & 0xFF) * unsigned(brightness) * inv;
        const unsigned long long stepG = ((tintColor >> 8) & 0xFF) * unsigned(brightness) * inv;
        const unsigned long long stepB = (tintColor & 0xFF) * unsigned(brightness) * inv;
        unsigned long long r = 0, g = 0, b = 0;
        for (unsigned lum = 0; lum < 256; ++lum, r += stepR, g += stepG, b += stepB)
            m_colourAt[lum] = DWORD(r >> 32) << 16 | DWORD(g >> 32) << 8 | DWORD(b >> 32);
    }
    DWORD operator()(DWORD px) const
    {
        const unsigned lum = (((px >> 16) & 0xFF) * 77u + ((px >> 8) & 0xFF) * 150u + (px & 0xFF) * 29u) >> 8;
        return (px & 0xFF000000) | m_colourAt[lum];
    }
    // The colour (0xRRGGBB) of a pixel whose luminance is `lum` (0-255).
    DWORD ColourAt(unsigned lum) const { return m_colourAt[lum]; }

private:
    DWORD m_colourAt[256];  // 0xRRGGBB by luminance
};

// The image part recoloured with the tint at the brightness (0-255), from a cache of such copies: a light
// preview that shows a colour again costs no recolouring. The bitmap belongs to the cache.
HBITMAP TintedPart(const TImageInfo* img, const RECT& src, DWORD tintColor, int brightness);
// The image part recoloured with the tint and stretched to `size` (`copied`: as an opaque stretch copies
// it, else as a blend stretches it), kept in the same cache under the same rule. NULL for a tint seen for the
// first time: the caller stretches the tinted part as it is drawn.
HBITMAP TintedScaledPart(const TImageInfo* img, const RECT& src, SIZE size, DWORD tintColor, int brightness,
                         bool copied);
// Drops the cached copies of an image that is being freed.
void ForgetTintedParts(const TImageInfo* img);

// The image part stretched to `size`, from a cache of such copies (the bitmap belongs to the cache);
// `sourceDC` holds the image. `copied`: made as an opaque stretch copies it, else as a blend stretches it.
// NULL when the copy would be too large to keep.
HBITMAP ScaledPart(const TImageInfo* img, HDC sourceDC, const RECT& src, SIZE size, bool copied);
// A new bitmap holding the part of the image in `sourceDC` stretched to `size`, with the call a scaled draw
// uses (a plain stretch when `copied`, else a blend over transparent black): the same pixels that draw gives.
HBITMAP MakeStretchedCopy(HDC sourceDC, const RECT& src, SIZE size, bool copied);
// Drops the stretched copies of an image that is being freed.
void ForgetScaledParts(const TImageInfo* img);

// A bitmap of the layer's own that is about to be deleted leaves the memory DCs that draw from it.
void ReleaseSourceBitmap(HBITMAP bmp);

// A top-down DIB made by CreateBgraDib that is drawn into (a back buffer): blends into it need not find out
// which way its rows lie.
void AddTopDownTarget(HBITMAP bitmap);

// For its lifetime, blends into `dc` that find `bitmap` (a DIB made by CreateBgraDib, selected for the whole
// of a paint) still selected take its pixels as described once here, instead of asking GDI on every draw.
class PaintTarget {
public:
    PaintTarget(HDC dc, HBITMAP bitmap);
    ~PaintTarget();
    PaintTarget(const PaintTarget&) = delete;
    PaintTarget& operator=(const PaintTarget&) = delete;

private:
    HDC m_previousDC;  // the target of an enclosing paint
    HBITMAP m_previousBitmap;
};

// AlphaBlend of an unscaled premultiplied source (constant alpha 255) done in the target's own pixels: the
// same result, in a fraction of the time for an image the size of a key. `source` is a top-down DIB made
// by CreateBgraDib. False, with nothing drawn, where AlphaBlend is to be used instead: a small part, or a
// target that is not a memory DC's 32-bit DIB clipped to a rectangle.
bool BlendUnscaled(HDC hDC, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy);
// The same for a part of a loaded image (its own top-down pixels, read where they lie).
bool BlendImageUnscaled(HDC hDC, int x, int y, int cx, int cy, const TImageInfo* img, int sx, int sy);
// The same for a loaded image recoloured on the way with the tint (0xRRGGBB) at the brightness (0-255): the
// pixels a TintRecolour copy would give.
bool BlendTintedUnscaled(HDC hDC, int x, int y, int cx, int cy, const TImageInfo* img, int sx, int sy,
                         DWORD tintColor, int brightness);
// The same for a top-down DIB made by CreateBgraDib (a stretched copy of an image).
bool BlendTintedUnscaled(HDC hDC, int x, int y, int cx, int cy, HBITMAP source, int sx, int sy, DWORD tintColor,
                         int brightness);

} // namespace detail
} // namespace DuiLib
