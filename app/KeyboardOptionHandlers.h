// What the main window does when the user changes one of the keyboard page's option controls.
#pragma once

#include "duilib/UIlib.h"

class CTolvarenUSBDevice;

// True when the notification came from a keyboard option control and was acted on: the option record
// of the current keyboard page takes the new value, the profile is saved and, for the options the
// keyboard keeps itself, its settings block is written.
bool HandleKeyboardOptionChange(CTolvarenUSBDevice* currentPage, DuiLib::TNotifyUI& msg);
