// The fonts every layout of the main window draws with, by font number; rebuilt on each language switch.
#pragma once

#include "duilib/UIlib.h"

// Replaces the shared and the window's own fonts of pm with the program's table, in the face given.
void BuildMainFontTable(DuiLib::CPaintManagerUI& pm, LPCTSTR face);
