// A change of the main window's background, as the skin frame announces it.
#pragma once

#include "duilib/UIlib.h"

struct SkinChangedParam {
    bool color = false;         // true: a colour background (bkcolor), false: an image (bgimage)
    DWORD bkcolor = 0;          // ARGB
    DuiLib::CDuiString bgimage; // skin-relative name or full path
};
