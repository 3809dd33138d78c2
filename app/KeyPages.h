// The keyboard and mouse pages among the device pages, and the key-assignment panel each of them holds.
#pragma once

#include "app/PagePanels.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "panels/keyset/KeySetControlUI.h"

#include <vector>

// The page when it is a keyboard's (kind 1), null otherwise.
inline CTolvarenKeyboardDevice* AsKeyboardPage(CTolvarenUSBDevice* page)
{
    return page != nullptr && page->GetDeviceKind() == kPageKindKeyboard ? dynamic_cast<CTolvarenKeyboardDevice*>(page)
                                                                         : nullptr;
}

// The page when it is a mouse's (kind 2), null otherwise.
inline CTolvarenMouseDevice* AsMousePage(CTolvarenUSBDevice* page)
{
    return page != nullptr && page->GetDeviceKind() == kPageKindMouse ? dynamic_cast<CTolvarenMouseDevice*>(page)
                                                                      : nullptr;
}

// True when the device took a write of the page (result 1); a keyboard or mouse page whose device did not
// take it tells the user. Other pages answer 0 for the key-table and settings slots they do not have.
inline bool WrittenBy(const CTolvarenUSBDevice& page, int result)
{
    const int kind = page.GetDeviceKind();
    if (kind != kPageKindKeyboard && kind != kPageKindMouse) return true;
    return page.TellIfNotWritten(result);
}

inline CKeySetControlUI* KeySetPanelOf(CTolvarenUSBDevice* page)
{
    return page != nullptr ? FindPagePanel<CKeySetControlUI>(page) : nullptr;
}

// The key table of a keyboard or mouse page; empty for other pages.
inline std::vector<KeyAssignmentEntry> KeyTableOf(CTolvarenUSBDevice* page)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) return keyboard->GetKeyAssignments();
    if (CTolvarenMouseDevice* mouse = AsMousePage(page)) return mouse->GetKeyAssignments();
    return {};
}

// Replaces the key table of a keyboard or mouse page and writes it into the page's profile in memory.
inline void SetKeyTableOf(CTolvarenUSBDevice* page, std::vector<KeyAssignmentEntry> keys)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) keyboard->SetKeyAssignments(std::move(keys));
    else if (CTolvarenMouseDevice* mouse = AsMousePage(page)) mouse->SetKeyAssignments(std::move(keys));
}

inline void FillKeySetListOf(CTolvarenUSBDevice* page)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) keyboard->FillKeySetList();
    else if (CTolvarenMouseDevice* mouse = AsMousePage(page)) mouse->FillKeySetList();
}
