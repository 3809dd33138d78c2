// The system's file-open and file-save dialogs, from comdlg32 loaded when the first dialog is asked for.
// Imported, comdlg32 was loaded and started before the program's first instruction, with the print and
// common-control libraries it pulls in: under Wine about 60 ms of every start, for dialogs most runs never show.
#pragma once

#include <windows.h>
#include <commdlg.h>

namespace filedialogs {

// As GetOpenFileNameW and GetSaveFileNameW. When comdlg32 cannot be loaded the log says why and the answer
// is FALSE, as for a dialog the user cancelled.
BOOL ShowOpenDialog(OPENFILENAMEW* dialog);
BOOL ShowSaveDialog(OPENFILENAMEW* dialog);

}  // namespace filedialogs
