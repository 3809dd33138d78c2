// A checksum of what a control tree draws: the benchmarks print it beside their figures so that a change
// made for speed can be checked to leave every pixel as it was (same checksum before and after).
#pragma once

#include "duilib/UIlib.h"

#include <cstdint>

namespace bench {

// FNV-1a over the colour channels of the DIB's pixels.
inline uint32_t HashPixels(const void* bits, LONG count)
{
    uint32_t hash = 2166136261u;
    const uint32_t* pixel = static_cast<const uint32_t*>(bits);
    for (LONG i = 0; i < count; ++i) {
        const uint32_t rgb = pixel[i] & 0xFFFFFF;
        for (int shift = 0; shift < 24; shift += 8) hash = (hash ^ ((rgb >> shift) & 0xFF)) * 16777619u;
    }
    return hash;
}

// A window-sized 32-bit top-down DIB selected into a memory DC, as the paint manager's back buffer is; with
// `font`, that font is selected too, as the manager keeps its default font selected while it paints.
class BackBuffer {
public:
    explicit BackBuffer(const RECT& client, HFONT font = nullptr) : m_pixels(client.right * client.bottom)
    {
        BITMAPINFO bmi = {};
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &m_bits, nullptr, 0);
        m_dc = ::CreateCompatibleDC(nullptr);
        m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
        if (font != nullptr) m_oldFont = ::SelectObject(m_dc, font);
    }
    ~BackBuffer()
    {
        if (m_oldFont != nullptr) ::SelectObject(m_dc, m_oldFont);
        ::SelectObject(m_dc, m_oldBitmap);
        ::DeleteDC(m_dc);
        if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
    }
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    bool ok() const { return m_bitmap != nullptr; }
    HDC dc() const { return m_dc; }
    uint32_t Hash() const
    {
        ::GdiFlush();
        return HashPixels(m_bits, m_pixels);
    }

private:
    LONG m_pixels;
    void* m_bits = nullptr;
    HBITMAP m_bitmap = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    HGDIOBJ m_oldFont = nullptr;
};

// Draws `root` into a fresh back buffer and hashes it; with `window` set, hashes what the window shows
// instead (after the given drawing reached it).
inline uint32_t FrameChecksum(DuiLib::CControlUI* root, const RECT& client, HWND window = nullptr)
{
    BackBuffer back(client);
    if (!back.ok()) return 0;
    if (window != nullptr) {
        HDC screen = ::GetDC(window);
        ::BitBlt(back.dc(), 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        ::ReleaseDC(window, screen);
    } else {
        ::FillRect(back.dc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        root->Paint(back.dc(), client, nullptr);
    }
    return back.Hash();
}

}  // namespace bench
