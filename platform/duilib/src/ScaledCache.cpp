// Copies of images stretched to the size they are drawn at. A large picture drawn scaled (a window's
// background, a device photo) is stretched once; each later paint, however small the part that needs
// it, copies or blends that part unscaled, instead of stretching the whole picture again for a few
// pixels. A copy is made with the same call the scaled draw would use, so the pixels are the same.
#include "PaintSupport.h"

#include <list>
#include <vector>

namespace DuiLib {
namespace detail {

namespace {

constexpr size_t kPixelBudget = 4 * 1024 * 1024;  // 16 MB of stretched pixels

struct ScaledEntry {
    const TImageInfo* image;
    RECT source;
    SIZE size;
    bool copied;  // made by a plain stretch (opaque pictures), not by a blend
    HBITMAP bitmap;
    std::vector<BYTE> luminances;  // worked out when the copy is first drawn tinted
};

class ScaledCache {
public:
    ~ScaledCache()
    {
        while (!m_entries.empty()) Drop(m_entries.begin());
    }

    HBITMAP Find(const TImageInfo* image, const RECT& source, SIZE size, bool copied)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->image == image && ::EqualRect(&it->source, &source) && it->size.cx == size.cx &&
                it->size.cy == size.cy && it->copied == copied) {
                m_entries.splice(m_entries.begin(), m_entries, it);  // most recently used first
                return it->bitmap;
            }
        }
        return NULL;
    }

    void Add(const ScaledEntry& entry)
    {
        const size_t pixels = Pixels(entry);
        while (!m_entries.empty() && m_pixels + pixels > kPixelBudget) Drop(std::prev(m_entries.end()));
        m_entries.push_front(entry);
        m_pixels += pixels;
    }

    ScaledEntry* Holding(HBITMAP bitmap)
    {
        for (ScaledEntry& entry : m_entries)
            if (entry.bitmap == bitmap) return &entry;
        return NULL;
    }

    void Forget(const TImageInfo* image)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            auto next = std::next(it);
            if (it->image == image) Drop(it);
            it = next;
        }
    }

private:
    static size_t Pixels(const ScaledEntry& e) { return size_t(e.size.cx) * size_t(e.size.cy); }

    void Drop(std::list<ScaledEntry>::iterator it)
    {
        ReleaseSourceBitmap(it->bitmap);
        ::DeleteObject(it->bitmap);
        m_pixels -= Pixels(*it);
        m_entries.erase(it);
    }

    std::list<ScaledEntry> m_entries;  // few: one per large picture and size on screen
    size_t m_pixels = 0;
};

ScaledCache& Cache()
{
    static ScaledCache cache;  // UI thread only, as all drawing
    return cache;
}

}  // namespace

HBITMAP MakeStretchedCopy(HDC sourceDC, const RECT& src, SIZE size, bool copied)
{
    LPBYTE bits = NULL;
    HBITMAP bitmap = CreateBgraDib(size.cx, size.cy, &bits);  // all pixels transparent black
    if (bitmap == NULL) return NULL;
    HDC dc = ::CreateCompatibleDC(NULL);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    const int srcW = src.right - src.left, srcH = src.bottom - src.top;
    if (copied) {
        ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, 0, 0, size.cx, size.cy, sourceDC, src.left, src.top, srcW, srcH, SRCCOPY);
    } else {
        // Blended over transparent black, each pixel is the stretched source pixel itself.
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(dc, 0, 0, size.cx, size.cy, sourceDC, src.left, src.top, srcW, srcH, bf);
    }
    ::GdiFlush();
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

HBITMAP ScaledPart(const TImageInfo* img, HDC sourceDC, const RECT& src, SIZE size, bool copied)
{
    if (size.cx <= 0 || size.cy <= 0 || size_t(size.cx) * size_t(size.cy) > kPixelBudget) return NULL;
    if (HBITMAP found = Cache().Find(img, src, size, copied)) return found;
    HBITMAP bitmap = MakeStretchedCopy(sourceDC, src, size, copied);
    if (bitmap == NULL) return NULL;
    Cache().Add({img, src, size, copied, bitmap});
    return bitmap;
}

void ForgetScaledParts(const TImageInfo* img)
{
    Cache().Forget(img);
}

const BYTE* ScaledPartLuminances(HBITMAP bitmap)
{
    ScaledEntry* entry = Cache().Holding(bitmap);
    if (entry == NULL) return NULL;
    if (entry->luminances.empty()) {
        DIBSECTION ds;
        if (::GetObject(bitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32) return NULL;
        const int height = ds.dsBm.bmHeight < 0 ? -ds.dsBm.bmHeight : ds.dsBm.bmHeight;
        if (!WorkOutLuminances(static_cast<const DWORD*>(ds.dsBm.bmBits), ds.dsBm.bmWidth, height, entry->luminances))
            return NULL;
    }
    return entry->luminances.data();
}

}  // namespace detail
}  // namespace DuiLib
