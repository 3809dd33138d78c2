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

// True when the device took a write of the page (result 1); a page whose device did not take it tells the
// user.
inline bool WrittenBy(const CTolvarenUSBDevice& page, int result) { return page.TellIfNotWritten(result); }

// Only keyboards and mice have key tables (and macros on the device): other pages have nothing to write there.
inline bool HasKeyTable(const CTolvarenUSBDevice& page)
{
    const int kind = page.GetDeviceKind();
    return kind == kPageKindKeyboard || kind == kPageKindMouse;
}

// The key-table write of an action: true when the device took it or the page has none.
inline bool KeyTableWrittenBy(CTolvarenUSBDevice& page)
{
    return !HasKeyTable(page) || WrittenBy(page, page.WriteCurrentKeyTable(0));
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
