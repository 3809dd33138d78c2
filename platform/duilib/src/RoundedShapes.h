// Rounded rectangles' corners, shared by GDI drawing and drawing straight into a target's pixels (not part
// of the public interface).
#pragma once

#include "PaintSupport.h"

namespace DuiLib {
namespace detail {

// The four antialiased corners of a rounded shape with radii rx, ry (a ring `border` pixels wide; 0: filled)
// in the colour, premultiplied: 2rx x 2ry pixels, the top-left corner in the top-left quarter and the others
// in theirs. Kept for the colours drawn lately; the pixels stay valid until the next call.
const DWORD* CornerPixels(int rx, int ry, int border, DWORD color);

// Draws a rounded shape straight into the target's pixels: each of the `parts` (its straight bands or sides)
// filled in the colour as DrawColor fills it, in order, then its corners blended as AlphaBlend blends them.
// False, with nothing drawn, where the target is not one the direct blends work on.
bool DrawRoundedDirect(HDC hDC, const RECT& rc, int rx, int ry, int border, const RECT* parts, int count, DWORD color);

}  // namespace detail
}  // namespace DuiLib
