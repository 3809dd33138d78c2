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

// Draws `root` into a fresh window-sized DIB, as the paint manager's back buffer is drawn, and hashes it;
// with `window` set, hashes what the window shows instead (after the given drawing reached it).
inline uint32_t FrameChecksum(DuiLib::CControlUI* root, const RECT& client, HWND window = nullptr)
{
    BITMAPINFO bmi = {};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return 0;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    if (window != nullptr) {
        HDC screen = ::GetDC(window);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY);
        ::ReleaseDC(window, screen);
    } else {
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        root->Paint(dc, client, nullptr);
    }
    ::GdiFlush();
    const uint32_t hash = HashPixels(bits, client.right * client.bottom);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
    return hash;
}

}  // namespace bench
