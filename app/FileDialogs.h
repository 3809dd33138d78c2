// The system's file-open and file-save dialogs, from comdlg32 loaded when the first dialog is asked for.
// Imported, comdlg32 was loaded and started before the program's first instruction, with the print and
// common-control libraries it pulls in: under Wine about 60 ms of every start, for dialogs most runs never show.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace filedialogs {

// As GetOpenFileNameW and GetSaveFileNameW. When comdlg32 cannot be loaded the log says why and the answer
// is FALSE, as for a dialog the user cancelled.
BOOL ShowOpenDialog(OPENFILENAMEW* dialog);
BOOL ShowSaveDialog(OPENFILENAMEW* dialog);

// What a file dialog asks the user for.
struct FileRequest {
    HWND owner = nullptr;              // the dialog opens over this window, which waits until it closes
    const wchar_t* filter = nullptr;   // description and pattern pairs, ended by an empty string
    const wchar_t* extension = nullptr;  // added to a typed name that has none (no dot); null: none
    std::wstring folder;               // where the dialog starts; empty: where the system chooses
    std::wstring name;                 // the file name offered in the name box
    DWORD flags = 0;
};

// Shows the open dialog (save false) or the save dialog; true and the chosen full path when the user
// confirmed one. The path is only ever used as a file's name.
bool ChooseFile(bool save, const FileRequest& request, std::wstring* path);

// The user's Documents folder, without a trailing backslash; empty when the system cannot name it.
std::wstring DocumentsFolder();

// A file name made of a name the user gave something (a profile, a macro) and the extension: characters a
// file name cannot hold become "_"; empty when nothing of the name is left.
std::wstring FileNameFor(const std::wstring& name, const wchar_t* extension);

}  // namespace filedialogs
