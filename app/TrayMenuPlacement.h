// Where the tray menu opens: away from the taskbar, so that the menu never covers it.
#pragma once

#include <windows.h>

namespace TrayMenuPlacement {

// The menu layer's alignment bits.
constexpr DWORD kLeft = 2;
constexpr DWORD kTop = 4;
constexpr DWORD kRight = 8;
constexpr DWORD kBottom = 16;

// Moves anchor and alignment (on entry: the cursor and left|top) for a taskbar with this rectangle; a zero
// rectangle (no taskbar) leaves both alone.
void AwayFromTaskbar(const RECT& taskbar, POINT& anchor, DWORD& alignment);

// The rectangle of the shell's taskbar, or a zero rectangle when there is none.
RECT FindTaskbarRect();

}  // namespace TrayMenuPlacement
