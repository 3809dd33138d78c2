// What the screen shows of a program's window, read back for whole-program tests: one pixel, or an area as
// ink (light text) and background.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// The colour the screen shows at a point of the window's client area.
inline COLORREF PixelOf(HWND window, POINT at)
{
    ClientToScreen(window, &at);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Whether the main window shows its no-device view instead of a device page: its first system-settings button
// (200 wide, 12 from the second, the two centred 489 below the window's top; skin main.xml).
inline bool NoDeviceViewShows(HWND mainWindow)
{
    return PixelOf(mainWindow, {24 + (1152 - 412) / 2 + 6, 489 + 6}) == RGB(0x2A, 0x2F, 0x38);
}

// An area of a window's client area as the screen shows it, as ink (1) and background (0) per pixel: light
// text on the program's dark controls.
inline std::vector<std::string> InkOf(HWND window, const RECT& area)
{
    POINT origin = {area.left, area.top};
    ClientToScreen(window, &origin);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    std::vector<std::string> rows(height, std::string(width, '0'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = GetPixel(screen, origin.x + x, origin.y + y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 128) rows[y][x] = '1';
        }
    }
    ReleaseDC(nullptr, screen);
    return rows;
}

}  // namespace e2e
