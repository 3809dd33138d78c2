// Binding a device page's picture buttons to its key and LED lists: a "DeviceKeyButton" named "key_<n>" or
// "light_<n>" (or whose user data names "light_<n>") takes entry n of the matching list; a number at or
// beyond the list's size is ignored. LED buttons show a white overlay until the lighting paints them.
#pragma once

#include "duilib/UIlib.h"

#include <vector>

// True when control is a "DeviceKeyButton" (the class name must match exactly).
bool IsDeviceKeyButton(DuiLib::CControlUI* control);

// Enters one button into the lists by its name and its user data (a button can so enter both lists).
void BindKeyAndLightButton(DuiLib::CControlUI* button, std::vector<DuiLib::CControlUI*>& keyButtons,
                           std::vector<DuiLib::CControlUI*>& lightButtons);
