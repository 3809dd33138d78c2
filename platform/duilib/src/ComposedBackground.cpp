// Large backgrounds kept composed: a page's colour and picture drawn once at the page's size, so that a
// repaint of part of the page (a light frame repaints the keys on it) copies them instead of filling and
// blending the picture again; a device picture keeps its still buttons composed with it. UI thread only.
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
    bool stale = false;     // the control changed: composed again, into the same bitmap, at its next paint
    HBITMAP bitmap = NULL;  // NULL: the background lets what lies beneath show, so it is drawn as before
    DWORD* bits = nullptr;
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
        bits = nullptr;
    }
};

// Most recently drawn first. Never destroyed: controls may go after the statics do.
std::list<Composition>& Kept()
{
    static auto* kept = new std::list<Composition>;
    return *kept;
}

// The containers keeping their still children composed (a few device pictures).
std::vector<const CControlUI*>& KeepingStillChildren()
{
    static auto* keeping = new std::vector<const CControlUI*>;
    return *keeping;
}

bool SameKey(const BackgroundKey& a, const BackgroundKey& b)
{
    return a.size.cx == b.size.cx && a.size.cy == b.size.cy && a.colour == b.colour && a.enabled == b.enabled &&
           a.scale == b.scale && a.stillChildren == b.stillChildren && a.childrenPrint == b.childrenPrint &&
           a.image == b.image;
}

// Whether the background covers what lies beneath: drawn over black and over white, its colours (alpha left
// out: GDI fills do not keep it, and nothing shown depends on it) come out alike. The first drawing's
// colours wait in a buffer kept for the next composition (a fresh one costs more to touch than to fill).
bool ComposeOpaque(const Composition& c, const RECT& rcItem, const std::function<void(HDC)>& compose)
{
    static auto* overBlack = new std::vector<DWORD>;
    const size_t count = size_t(c.key.size.cx) * size_t(c.key.size.cy);
    if (overBlack->size() < count) overBlack->resize(count);
    ::FillRect(c.dc, &rcItem, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    compose(c.dc);
    ::GdiFlush();
    DWORD* saved = overBlack->data();
    for (size_t i = 0; i < count; ++i) saved[i] = c.bits[i] & 0xFFFFFF;
    ::FillRect(c.dc, &rcItem, (HBRUSH)::GetStockObject(WHITE_BRUSH));
    compose(c.dc);
    ::GdiFlush();
    for (size_t i = 0; i < count; ++i)
        if ((c.bits[i] & 0xFFFFFF) != saved[i]) return false;
    return true;
}

// Composes the background into the composition's bitmap (made at its size first), whose pixel (0, 0) is
// the control's top-left corner, then `over` on it; the composition is kept only when the background covers
// what lies beneath.
void Compose(Composition& c, const RECT& rcItem, const std::function<void(HDC)>& compose,
             const std::function<void(HDC)>& over)
{
    if (c.bitmap == NULL) {
        LPBYTE bits = NULL;
        c.bitmap = CreateBgraDib(c.key.size.cx, c.key.size.cy, &bits);
        if (c.bitmap == NULL) return;
        c.bits = reinterpret_cast<DWORD*>(bits);
        c.dc = ::CreateCompatibleDC(NULL);
        if (c.dc == NULL) {
            c.Free();
            return;
        }
        c.oldBitmap = ::SelectObject(c.dc, c.bitmap);
        // Children composed with a container blend into it as into a back buffer.
        AddTopDownTarget(c.bitmap);
    }
    const PaintTarget target(c.dc, c.bitmap);
    // The control draws at its own position in window pixels.
    ::SetViewportOrgEx(c.dc, -rcItem.left, -rcItem.top, NULL);
    // Drawn over an opaque background, the children cannot let anything beneath show: they are drawn once.
    const bool opaque = ComposeOpaque(c, rcItem, compose);
    if (opaque && over) {
        over(c.dc);
        ::GdiFlush();
    }
    ::SetViewportOrgEx(c.dc, 0, 0, NULL);
    if (!opaque) c.Free();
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
                            const RECT& rcPaint, const std::function<void(HDC)>& compose,
                            const std::function<void(HDC)>& over)
{
    const LONG pixels = key.size.cx * key.size.cy;
    if (key.size.cx <= 0 || key.size.cy <= 0 || pixels < kComposeFromPixels || pixels > kKeptPixels) {
        DropComposedBackground(control);
        return false;
    }
    RECT vis;
    if (!::IntersectRect(&vis, &rcItem, &rcPaint)) return false;
    // A container's background alone and the one with its still children are kept apart: where one of them
    // cannot be kept, the other does not compose it again at every paint.
    auto& kept = Kept();
    const bool withChildren = key.stillChildren > 0;
    auto found = std::find_if(kept.begin(), kept.end(), [control, withChildren](const Composition& c) {
        return c.control == control && (c.key.stillChildren > 0) == withChildren;
    });
    if (found == kept.end()) {
        Composition c;
        c.control = control;
        c.key = key;
        Compose(c, rcItem, compose, over);
        kept.push_front(c);
        DropLeastRecentBeyondBudget();
    } else {
        if (found != kept.begin()) kept.splice(kept.begin(), kept, found);
        Composition& c = kept.front();
        if (c.stale || !SameKey(c.key, key)) {
            // Composed again; into the same bitmap where the size is the same.
            if (c.key.size.cx != key.size.cx || c.key.size.cy != key.size.cy) c.Free();
            c.key = key;
            c.stale = false;
            Compose(c, rcItem, compose, over);
        }
    }
    const Composition& c = kept.front();
    if (c.bitmap == NULL) return false;
    ::BitBlt(hDC, vis.left, vis.top, vis.right - vis.left, vis.bottom - vis.top, c.dc, vis.left - rcItem.left,
             vis.top - rcItem.top, SRCCOPY);
    return true;
}

void ForgetComposedBackground(const CControlUI* control)
{
    for (Composition& c : Kept())
        if (c.control == control) c.stale = true;
}

void DropComposedBackground(const CControlUI* control)
{
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end();) {
        if (it->control != control) {
            ++it;
            continue;
        }
        it->Free();
        it = kept.erase(it);
    }
}

void SetKeepsStillChildren(const CControlUI* container, bool keep)
{
    auto& keeping = KeepingStillChildren();
    const auto found = std::find(keeping.begin(), keeping.end(), container);
    if (keep && found == keeping.end()) keeping.push_back(container);
    if (!keep && found != keeping.end()) keeping.erase(found);
    ForgetComposedBackground(container);
}

void ForgetCompositionsAbove(const CControlUI* control)
{
    const auto& keeping = KeepingStillChildren();
    if (keeping.empty()) return;
    for (const CControlUI* p = control->GetParent(); p != NULL; p = p->GetParent())
        if (std::find(keeping.begin(), keeping.end(), p) != keeping.end()) ForgetComposedBackground(p);
}

void ForgetComposedBackgrounds()
{
    auto& kept = Kept();
    for (Composition& c : kept) c.Free();
    kept.clear();
}

} // namespace detail
} // namespace DuiLib
