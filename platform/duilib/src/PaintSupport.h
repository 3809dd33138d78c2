// Helpers of the painting sources: when painting is asked for, the invalidation batches and the cache of
// tinted image parts (not part of the public interface).
#pragma once

#include "Internal.h"

#include <functional>
#include <vector>

namespace DuiLib {
namespace detail {

// A top-down 32-bit DIB section of w x h pixels; *bits receives its pixels. NULL when it cannot be made.
HBITMAP CreateBgraDib(int w, int h, LPBYTE* bits);

// The window is visible and not minimised: only then is painting asked for.
inline bool WindowShown(HWND hWnd) { return ::IsWindowVisible(hWnd) && !::IsIconic(hWnd); }

// An update region of up to this many rectangles is painted piece by piece; a larger one is painted as its
// bounding rectangle (each piece walks the control tree again).
const DWORD kMaxUpdatePieces = 64;
// The rectangles a region is made of, when they are at most kMaxUpdatePieces; empty otherwise.
std::vector<RECT> PiecesOf(HRGN region);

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
    DWORD operator()(DWORD px) const { return (px & 0xFF000000) | m_colourAt[LuminanceOf(px)]; }
    // The luminance (0-255) a pixel is recoloured by.
    static unsigned LuminanceOf(DWORD px)
    {
        return (((px >> 16) & 0xFF) * 77u + ((px >> 8) & 0xFF) * 150u + (px & 0xFF) * 29u) >> 8;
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
// The luminances of a kept stretched copy's pixels (see WorkOutLuminances), worked out on first use and kept
// with the copy; NULL for a bitmap that is not a kept copy or too large.
const BYTE* ScaledPartLuminances(HBITMAP bitmap);

// An image attribute string as a draw needs it: parsed, the image it names, and its rectangles at the
// manager's DPI.
struct KeptDrawing {
    TDrawInfo info;
    const TImageInfo* image = NULL;
    RECT dest = { 0, 0, 0, 0 };    // info.rcDest scaled
    RECT corner = { 0, 0, 0, 0 };  // info.rcCorner scaled
};
// The drawing of an image string (with its modifier, NULL for none) for `manager`, kept from one paint to
// the next: a control's strings are parsed and their images found once, not on every draw. Looked up anew
// after any change of the string, the DPI or the image set (ForgetKeptDrawings). NULL when the string names
// no image or its image cannot be loaded. The record is valid until the next call; UI thread only.
const KeptDrawing* FindKeptDrawing(CPaintManagerUI* manager, LPCTSTR image, LPCTSTR modify);
// Every kept drawing is looked up anew: an image is freed, or what an image name leads to may have changed
// (skin folder, program folder, resource index).
void ForgetKeptDrawings();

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
// Drops what the tinted blends keep about an image that is being freed (its pixels' luminances).
void ForgetLuminances(const TImageInfo* img);
// The luminance a tint recolours each of a width x height block of pixels by, in the pixels' order; false
// (and `out` untouched) for a block too large to keep them for.
bool WorkOutLuminances(const DWORD* pixels, int width, int height, std::vector<BYTE>& out);

// The pixels of a target the direct blends draw into, rows as GDI sees them from the top.
struct TargetPixels {
    DWORD* first = NULL;
    int stride = 0;        // pixels from one row to the next (negative: the rows lie bottom-up)
    RECT visible = {};     // where drawing may land, in device pixels: the clip within the bitmap
    POINT offset = {};     // from logical to device pixels
    DWORD* At(int x, int y) const { return first + y * stride + x; }
};
// The DC's pixels when it is a target the direct blends work on (a memory DC's 32-bit DIB, clipped to a
// rectangle, its rows' order known); false where GDI is to draw instead.
bool PlainTargetPixels(HDC hDC, TargetPixels& out);
// Blends `n` premultiplied source pixels over `d` with AlphaBlend's arithmetic.
void BlendRow(DWORD* d, const DWORD* s, int n);

// What a control's kept background is made from: it is composed again when any of these changes, and after
// the control is invalidated (which every other change of its look asks for).
struct BackgroundKey {
    SIZE size = { 0, 0 };
    DWORD colour = 0;
    CDuiString image;
    bool enabled = true;
    UINT scale = 100;  // DPI
    int stillChildren = 0;                 // the container's children composed with it
    unsigned long long childrenPrint = 0;  // which they are, where and whether shown
};
// Draws the part of a large background that rcPaint asks for from its kept composition, composed first
// (`compose` draws the background at rcItem into the DC it is given, then `over`, if any, draws on it) when
// none is kept for `key` or the control changed since. False, with nothing drawn, where the caller draws the
// background itself: too small or too large to keep, or not opaque (what lies beneath would show through).
bool DrawComposedBackground(const CControlUI* control, const BackgroundKey& key, HDC hDC, const RECT& rcItem,
                            const RECT& rcPaint, const std::function<void(HDC)>& compose,
                            const std::function<void(HDC)>& over = nullptr);
// The control changed: its kept background is composed again at its next paint.
void ForgetComposedBackground(const CControlUI* control);
// The control goes: its kept background is freed.
void DropComposedBackground(const CControlUI* control);
// Containers that keep their still children composed with them (UI thread only).
void SetKeepsStillChildren(const CControlUI* container, bool keep);
// A control that does not repaint often changed: the compositions of the containers above it that keep
// their still children are dropped.
void ForgetCompositionsAbove(const CControlUI* control);
// Every kept background is dropped (an image they may show is being freed).
void ForgetComposedBackgrounds();

// For the life of the scope, texts drawn into `dc` leave their font selected: the next text in the same
// font selects nothing (a font selection costs more than drawing a short text). The scope selects
// `first` (NULL: none) to start with and puts the DC's own font back once at its end. The paint manager
// holds one around its paint into its back buffer; UI thread only.
class KeptFontScope {
public:
    KeptFontScope(HDC dc, HFONT first);
    ~KeptFontScope();
    KeptFontScope(const KeptFontScope&) = delete;
    KeptFontScope& operator=(const KeptFontScope&) = delete;
    // Whether a scope keeps the fonts of `dc` now.
    static bool Keeps(HDC dc);

private:
    HDC m_dc;
    HGDIOBJ m_original;
    const KeptFontScope* m_outer;
};

} // namespace detail
} // namespace DuiLib
