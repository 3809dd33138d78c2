// The macro editor of a keyboard or mouse page, as the main window's macro and hook handlers reach it.
#pragma once

#include "app/KeyPages.h"
#include "macro/MacroControlUI.h"

// The macro editor of the page when the page is a keyboard's or a mouse's; null otherwise.
inline CMacroControlUI* MacroPanelOf(CTolvarenUSBDevice* page)
{
    if (AsKeyboardPage(page) == nullptr && AsMousePage(page) == nullptr) return nullptr;
    return FindPagePanel<CMacroControlUI>(page);
}
