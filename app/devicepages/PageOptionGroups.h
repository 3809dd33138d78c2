// Option groups belong to the window, and every device page lives in the one main window: pages of the
// same layout would share their groups, and choosing an option on one page would clear the other pages'
// choices (a settings tab lit on one mouse page darkens it on all the others).
#pragma once

#include "duilib/UIlib.h"

// Gives every grouped option inside the page a group of the page's own (the layout's group name with the
// page's identity added), so a choice stays within its page.
void KeepOptionGroupsInPage(DuiLib::CControlUI& page);
