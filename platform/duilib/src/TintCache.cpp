// Tinted copies of image parts, kept so that a light preview showing a colour it showed before draws it
// without recolouring a pixel. The copies are premultiplied DIBs; the cache holds a bounded number of
// pixels and lets the least recently used copies go first. A tint seen for the first time is made in a
// scratch bitmap and only remembered: an effect that never repeats a colour costs no bitmap per colour.
#include "PaintSupport.h"

#include <algorithm>
#include <list>
#include <unordered_map>
#include <unordered_set>

namespace DuiLib {
namespace detail {

namespace {

constexpr size_t kPixelBudget = 2 * 1024 * 1024;  // 8 MB of tinted pixels
constexpr size_t kSeenOnceLimit = 8192;           // tints remembered as seen, before the list starts afresh

struct TintKey {
    const TImageInfo* image;
    LONG left, top, right, bottom;
    LONG width, height;  // the size the copy is drawn at
    DWORD colour;        // 0xRRGGBB
    int brightness;
    bool operator==(const TintKey& o) const
    {
        return image == o.image && left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
               width == o.width && height == o.height && colour == o.colour && brightness == o.brightness;
    }
};

struct TintKeyHash {
    size_t operator()(const TintKey& k) const
    {
        size_t h = reinterpret_cast<size_t>(k.image);
        for (size_t part : {size_t(k.left), size_t(k.top), size_t(k.right), size_t(k.bottom), size_t(k.width),
                            size_t(k.height), size_t(k.colour), size_t(k.brightness)})
            h = h * 1000003u ^ part;
        return h;
    }
};

struct TintEntry {
    TintKey key;
    HBITMAP bitmap;
    size_t pixels;
};

class TintCache {
public:
    ~TintCache() { Clear(); }

    HBITMAP Find(const TintKey& key)
    {
        auto found = m_index.find(key);
        if (found == m_index.end()) return NULL;
        m_order.splice(m_order.begin(), m_order, found->second);  // most recently used first
        return found->second->bitmap;
    }

    void Add(const TintKey& key, HBITMAP bitmap, size_t pixels)
    {
        while (!m_order.empty() && m_pixels + pixels > kPixelBudget) Drop(std::prev(m_order.end()));
        m_order.push_front({key, bitmap, pixels});
        m_index[key] = m_order.begin();
        m_pixels += pixels;
    }

    void Forget(const TImageInfo* image)
    {
        for (auto it = m_order.begin(); it != m_order.end();) {
            auto next = std::next(it);
            if (it->key.image == image) Drop(it);
            it = next;
        }
    }

    void Clear()
    {
        while (!m_order.empty()) Drop(m_order.begin());
    }

private:
    void Drop(std::list<TintEntry>::iterator it)
    {
        ReleaseSourceBitmap(it->bitmap);
        ::DeleteObject(it->bitmap);
        m_pixels -= it->pixels;
        m_index.erase(it->key);
        m_order.erase(it);
    }

    std::list<TintEntry> m_order;
    std::unordered_map<TintKey, std::list<TintEntry>::iterator, TintKeyHash> m_index;
    size_t m_pixels = 0;
};

TintCache& Cache()
{
    static TintCache cache;  // UI thread only, as all drawing
    return cache;
}

std::unordered_set<TintKey, TintKeyHash>& SeenOnce()
{
    static std::unordered_set<TintKey, TintKeyHash> seen;
    return seen;
}

// The image part recoloured with the tint into `out`, whose rows are `stride` pixels long.
void TintInto(const TImageInfo* img, const RECT& src, DWORD tintColor, int brightness, LPBYTE out, int stride)
{
    const int w = src.right - src.left, h = src.bottom - src.top;
    const TintRecolour recolour(tintColor, brightness);
    for (int y = 0; y < h; ++y) {
        const DWORD* in = reinterpret_cast<const DWORD*>(img->pBits) + (src.top + y) * img->nX + src.left;
        DWORD* o = reinterpret_cast<DWORD*>(out) + y * stride;
        for (int x = 0; x < w; ++x) o[x] = recolour(in[x]);
    }
    ::GdiFlush();
}

// A bitmap reused for tints drawn once; it grows to the largest part asked for.
struct TintScratch {
    HBITMAP bitmap = NULL;
    LPBYTE bits = NULL;
    int w = 0, h = 0;
    HBITMAP Ensure(int cw, int ch)
    {
        if (bitmap != NULL && cw <= w && ch <= h) return bitmap;
        ReleaseSourceBitmap(bitmap);
        if (bitmap != NULL) ::DeleteObject(bitmap);
        w = std::max(cw, w);
        h = std::max(ch, h);
        bitmap = CreateBgraDib(w, h, &bits);
        return bitmap;
    }
};

HBITMAP TintedOnce(const TImageInfo* img, const RECT& src, DWORD tintColor, int brightness)
{
    static TintScratch scratch;
    if (scratch.Ensure(src.right - src.left, src.bottom - src.top) == NULL) return NULL;
    TintInto(img, src, tintColor, brightness, scratch.bits, scratch.w);
    return scratch.bitmap;
}

HBITMAP CreateTintedPart(const TImageInfo* img, const RECT& src, DWORD tintColor, int brightness)
{
    const int w = src.right - src.left, h = src.bottom - src.top;
    LPBYTE out = NULL;
    HBITMAP bitmap = CreateBgraDib(w, h, &out);
    if (bitmap == NULL) return NULL;
    TintInto(img, src, tintColor, brightness, out, w);
    return bitmap;
}

TintKey KeyOf(const TImageInfo* img, const RECT& src, SIZE size, DWORD tintColor, int brightness)
{
    const int bright = brightness < 0 ? 0 : (brightness > 255 ? 255 : brightness);
    return {img, src.left, src.top, src.right, src.bottom, size.cx, size.cy, tintColor & 0xFFFFFF, bright};
}

// A tint is kept from its second sighting on: false the first time a key is seen (it is remembered), true
// the second time (it is forgotten again, as the copy is about to be kept).
bool SeenBefore(const TintKey& key)
{
    auto& seen = SeenOnce();
    if (seen.insert(key).second) {
        if (seen.size() > kSeenOnceLimit) seen.clear();
        return false;
    }
    seen.erase(key);
    return true;
}

}  // namespace

HBITMAP TintedPart(const TImageInfo* img, const RECT& src, DWORD tintColor, int brightness)
{
    const TintKey key = KeyOf(img, src, {src.right - src.left, src.bottom - src.top}, tintColor, brightness);
    TintCache& cache = Cache();
    if (HBITMAP found = cache.Find(key)) return found;
    if (!SeenBefore(key)) return TintedOnce(img, src, key.colour, key.brightness);
    HBITMAP made = CreateTintedPart(img, src, key.colour, key.brightness);
    if (made != NULL) cache.Add(key, made, size_t(key.width) * size_t(key.height));
    return made;
}

HBITMAP TintedScaledPart(const TImageInfo* img, const RECT& src, SIZE size, DWORD tintColor, int brightness,
                         bool copied)
{
    if (size.cx <= 0 || size.cy <= 0 || size_t(size.cx) * size_t(size.cy) > kPixelBudget / 16) return NULL;
    const TintKey key = KeyOf(img, src, size, tintColor, brightness);
    TintCache& cache = Cache();
    if (HBITMAP found = cache.Find(key)) return found;
    if (!SeenBefore(key)) return NULL;
    HBITMAP tinted = CreateTintedPart(img, src, key.colour, key.brightness);
    if (tinted == NULL) return NULL;
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, tinted);
    HBITMAP made = MakeStretchedCopy(dc, {0, 0, src.right - src.left, src.bottom - src.top}, size, copied);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(tinted);
    if (made != NULL) cache.Add(key, made, size_t(size.cx) * size_t(size.cy));
    return made;
}

void ForgetTintedParts(const TImageInfo* img)
{
    Cache().Forget(img);
    auto& seen = SeenOnce();
    for (auto it = seen.begin(); it != seen.end();) it = it->image == img ? seen.erase(it) : std::next(it);
}

}  // namespace detail
}  // namespace DuiLib
