// Pictures the benchmarks draw: written as PNG files to the temp folder, so the UI library loads them the
// way it loads the skin's.
#pragma once

#include "duilib/UIlib.h"

#include <cwchar>
#include <string>
#include <vector>
#include <gdiplus.h>

namespace bench {

// Saves the bitmap as "<temp folder><name>" and returns that path.
inline std::wstring SaveTempPng(Gdiplus::Bitmap& bitmap, const wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + name;
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    for (UINT i = 0; i < count; ++i)
        if (wcscmp(encoders[i].MimeType, L"image/png") == 0) bitmap.Save(path.c_str(), &encoders[i].Clsid, nullptr);
    return path;
}

// A w x h picture shading diagonally from opaque dark grey to a light grey of alpha `farAlpha`.
inline std::wstring SaveGradientPng(const wchar_t* name, int w, int h, BYTE farAlpha)
{
    DuiLib::CRenderEngine::StartupGdiplus();
    Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::LinearGradientBrush brush(Gdiplus::Point(0, 0), Gdiplus::Point(w, h), Gdiplus::Color(255, 20, 24, 32),
                                       Gdiplus::Color(farAlpha, 200, 200, 220));
    graphics.FillRectangle(&brush, 0, 0, w, h);
    return SaveTempPng(bitmap, name);
}

}  // namespace bench
