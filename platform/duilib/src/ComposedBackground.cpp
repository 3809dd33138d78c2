// Large backgrounds kept composed: a page's colour and picture drawn once at the page's size, so that a
// repaint of part of the page (a light frame repaints the keys on it) copies them instead of filling and
// blending the picture again. UI thread only.
#include "PaintSupport.h"

#include <algorithm>
#include <list>
#include <vector>

namespace DuiLib {
namespace detail {

namespace {

// Below this size the background is drawn again each time: a copy saves little there.
const LONG kComposeFromPixels = 160 * 160;
// All kept compositions together (about three window-sized pages); the least recently drawn goes first.
const LONG kKeptPixels = 3 * 1024 * 1024;
// Controls remembered, with or without a composition.
const size_t kKeptControls = 32;

struct Composition {
    const CControlUI* control = nullptr;
    BackgroundKey key;
    HBITMAP bitmap = NULL;  // NULL: the background lets what lies beneath show, so it is drawn as before
    HDC dc = NULL;
    HGDIOBJ oldBitmap = NULL;

    LONG Pixels() const { return bitmap ? key.size.cx * key.size.cy : 0; }
    void Free()
    {
        if (dc) {
            ::SelectObject(dc, oldBitmap);
            ::DeleteDC(dc);
        }
        if (bitmap) ::DeleteObject(bitmap);
        dc = NULL;
        bitmap = NULL;
    }
};

// Most recently drawn first. Never destroyed: controls may go after the statics do.
std::list<Composition>& Kept()
{
    static auto* kept = new std::list<Composition>;
    return *kept;
}

bool SameKey(const BackgroundKey& a, const BackgroundKey& b)
{
    return a.size.cx == b.size.cx && a.size.cy == b.size.cy && a.colour == b.colour && a.enabled == b.enabled &&
           a.scale == b.scale && a.image == b.image;
}

// The colours of a DIB's pixels (alpha left out: GDI fills do not keep it, and nothing shown depends on it).
std::vector<DWORD> Colours(const DWORD* bits, LONG count)
{
    std::vector<DWORD> colours(bits, bits + count);
    for (DWORD& c : colours) c &= 0xFFFFFF;
    return colours;
}

// Composes the background into a new bitmap whose pixel (0, 0) is the control's top-left corner; the
// composition is kept only when it covers what lies beneath (drawn over black and over white alike).
void Compose(Composition& c, const RECT& rcItem, const std::function<void(HDC)>& compose)
{
    LPBYTE bits = NULL;
    c.bitmap = CreateBgraDib(c.key.size.cx, c.key.size.cy, &bits);
    if (c.bitmap == NULL) return;
    c.dc = ::CreateCompatibleDC(NULL);
    if (c.dc == NULL) {
        c.Free();
        return;
    }
    c.oldBitmap = ::SelectObject(c.dc, c.bitmap);
    // The control draws at its own position in window pixels.
    ::SetViewportOrgEx(c.dc, -rcItem.left, -rcItem.top, NULL);
    const LONG count = c.key.size.cx * c.key.size.cy;
    const DWORD* pixels = reinterpret_cast<const DWORD*>(bits);
    ::FillRect(c.dc, &rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    compose(c.dc);
    ::GdiFlush();
    const std::vector<DWORD> overBlack = Colours(pixels, count);
    ::FillRect(c.dc, &rcItem, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    compose(c.dc);
    ::GdiFlush();
    if (Colours(pixels, count) != overBlack) c.Free();
    else ::SetViewportOrgEx(c.dc, 0, 0, NULL);
}

void DropLeastRecentBeyondBudget()
{
    auto& kept = Kept();
    LONG pixels = 0;
    size_t controls = 0;
    for (auto it = kept.begin(); it != kept.end();) {
        pixels += it->Pixels();
        if (++controls > kKeptControls || pixels > kKeptPixels) {
            pixels -= it->Pixels();
            it->Free();
            it = kept.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace

bool DrawComposedBackground(const CControlUI* control, const BackgroundKey& key, HDC hDC, const RECT& rcItem,
                            const RECT& rcPaint, const std::function<void(HDC)>& compose)
{
    const LONG pixels = key.size.cx * key.size.cy;
    if (key.size.cx <= 0 || key.size.cy <= 0 || pixels < kComposeFromPixels || pixels > kKeptPixels) {
        ForgetComposedBackground(control);
        return false;
    }
    RECT vis;
    if (!::IntersectRect(&vis, &rcItem, &rcPaint)) return false;
    auto& kept = Kept();
    auto found = std::find_if(kept.begin(), kept.end(), [control](const Composition& c) { return c.control == control; });
    if (found != kept.end() && !SameKey(found->key, key)) {
        found->Free();
        kept.erase(found);
        found = kept.end();
    }
    if (found == kept.end()) {
        Composition c;
        c.control = control;
        c.key = key;
        Compose(c, rcItem, compose);
        kept.push_front(c);
        DropLeastRecentBeyondBudget();
    } else if (found != kept.begin()) {
        kept.splice(kept.begin(), kept, found);
    }
    const Composition& c = kept.front();
    if (c.bitmap == NULL) return false;
    ::BitBlt(hDC, vis.left, vis.top, vis.right - vis.left, vis.bottom - vis.top, c.dc, vis.left - rcItem.left,
             vis.top - rcItem.top, SRCCOPY);
    return true;
}

void ForgetComposedBackground(const CControlUI* control)
{
    auto& kept = Kept();
    if (kept.empty()) return;
    auto found = std::find_if(kept.begin(), kept.end(), [control](const Composition& c) { return c.control == control; });
    if (found == kept.end()) return;
    found->Free();
    kept.erase(found);
}

void ForgetComposedBackgrounds()
{
    auto& kept = Kept();
    for (Composition& c : kept) c.Free();
    kept.clear();
}

} // namespace detail
} // namespace DuiLib
