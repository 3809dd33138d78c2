// Giving a device page a new light setting: the page keeps it in its profile, saves the profile file,
// lets its light engine take it and writes it into the device's settings block of device profile 0.
#pragma once

#include "link/device/TolvarenUSBDevice.h"
#include "link/profile/LightInfo.h"

// Returns the settings-block write's result (1 when the device took it); a failure is logged, and the caller
// tells the user when the user asked for the change.
int ApplyLightSetting(CTolvarenUSBDevice& page, const LightInfo& info, int screenWidth, int screenHeight);

// The page's SetLightInfo with the setting as its four words.
void StoreLightSetting(CTolvarenUSBDevice& page, const LightInfo& info);
