// WM_MENUCLICK carries in wParam a record that the menu layer allocated and the receiver frees. Any program
// can post that message number with any wParam, so the main window only reads or frees a record that one of
// its own menus produced: every item of a menu it opens carries a per-process token as user data, the
// layer copies it into the record, and a record is taken only when it lies in readable memory and carries
// the token (which is wiped before the record is freed, so a stale copy never matches).
#pragma once

#include "duilib/UIlib.h"

namespace MenuRecords {

// The token of this process.
const wchar_t* Token();

// Marks every item of an opened menu.
void StampMenu(DuiLib::CMenuWnd* menu);

// When wParam is a record of the program's own menus: copies it to out, frees it and returns true.
// Otherwise returns false and leaves the memory alone.
bool Take(WPARAM wParam, DuiLib::MenuCmd& out);

}  // namespace MenuRecords
