// A secondary window's answer to WM_DPICHANGED: its paint manager takes the new DPI and the window the
// rectangle the system suggests.
#pragma once

#include "duilib/UIlib.h"

// Only the system's own, sent copy carries a rectangle of this process: any other copy changes nothing and
// gives false.
bool ApplyDpiChange(HWND window, DuiLib::CPaintManagerUI& manager, WPARAM wParam, LPARAM lParam);
