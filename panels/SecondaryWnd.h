// Behaviour every secondary window of Kestro shares (settings, about, colour, music-light and update
// windows): Enter and Escape reach the window's ResponseDefaultKeyEvent without being swallowed, and the
// window's message map falls through to WindowImplBase's.
#pragma once

#include "duilib/UIlib.h"

class CSecondaryWnd : public DuiLib::WindowImplBase {
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // A derived window's map names this one as its base; it has no entries and chains to WindowImplBase's.
    DUI_DECLARE_MESSAGE_MAP()
};
