// The edit mark of a device page's key buttons: which key is selected for editing, drawn with one of the
// button's overlays (the keyboard uses the key-unset overlay, the mouse the key-set one).
#pragma once

#include "panels/DeviceKeyButtonUI.h"

#include <vector>

// The control as a key button, or null when it is none.
DuiLib::CDeviceKeyButtonUI* AsKeyButton(DuiLib::CControlUI* control);

// Which overlay shows the mark: an "off" setter of CDeviceKeyButtonUI.
using MarkOverlaySetter = void (DuiLib::CDeviceKeyButtonUI::*)(int off);

// Marks button keyIndex and takes the mark off every other button. A second click on the marked button takes its
// mark off too: false then, as no button is left marked.
bool MoveEditMark(const std::vector<DuiLib::CControlUI*>& buttons, int keyIndex, MarkOverlaySetter showOverlay);
