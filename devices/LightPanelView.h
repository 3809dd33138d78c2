// Shows a page's light settings in its lighting panel, as every device page does after loading a profile.
#pragma once

#include "link/device/DeviceLightPanel.h"
#include "link/profile/AudioLightInfo.h"
#include "link/profile/LightInfo.h"

// Nothing when panel is not a lighting panel; a panel whose layout lacks a control is logged and left.
void ShowLightInPanel(IDeviceLightPanel* panel, const LightInfo& light, const AudioLightInfo& audio);
