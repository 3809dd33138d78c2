// The main window's handling of the mouse page's own controls: DPI stages, polling rate, drop-down lists,
// stepped sliders and performance options. Each handler changes one field of the page's record, stores the
// record back and commits (saves the profile and writes the settings block) or only saves. True when the
// notification named one of these controls.
#pragma once

#include "duilib/UIlib.h"

class CTolvarenMouseDevice;

namespace mouse_settings {

bool OnSelectChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg);
bool OnValueChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg);
bool OnMoveValueChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg);
bool OnKillFocus(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg);
// Enter in a DPI edit applies the typed value as leaving the edit does (it takes the focus away).
bool OnReturn(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg);
// A click on a stage's colour: the chosen colour (from the colour window) goes to stage n.
void SetStageColor(CTolvarenMouseDevice& page, int stage, DWORD argb);

}  // namespace mouse_settings
