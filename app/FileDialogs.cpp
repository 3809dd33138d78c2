#include "app/FileDialogs.h"

#include "app/log/AppLog.h"

namespace {

using FileDialogEntry = BOOL(WINAPI*)(OPENFILENAMEW*);

struct CommonDialogLibrary {
    FileDialogEntry open = nullptr;
    FileDialogEntry save = nullptr;
};

FileDialogEntry Resolve(HMODULE library, const char* name)
{
    const auto entry = reinterpret_cast<FileDialogEntry>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    if (entry == nullptr)
        WriteLogFormat("comdlg32.dll has no %s (error %lu): that file dialog cannot be shown", name, ::GetLastError());
    return entry;
}

// Loaded at the first dialog and kept for the rest of the run. comdlg32 is one of the system's known DLLs, so
// the name always finds the system's copy, never one in the program or current folder.
const CommonDialogLibrary& Library()
{
    static const CommonDialogLibrary library = [] {
        CommonDialogLibrary loaded;
        const HMODULE module = ::LoadLibraryW(L"comdlg32.dll");
        if (module == nullptr) {
            WriteLogFormat("comdlg32.dll cannot be loaded (error %lu): no file dialog can be shown", ::GetLastError());
            return loaded;
        }
        loaded.open = Resolve(module, "GetOpenFileNameW");
        loaded.save = Resolve(module, "GetSaveFileNameW");
        return loaded;
    }();
    return library;
}

BOOL Run(FileDialogEntry entry, OPENFILENAMEW* dialog)
{
    return entry != nullptr ? entry(dialog) : FALSE;
}

}  // namespace

namespace filedialogs {

BOOL ShowOpenDialog(OPENFILENAMEW* dialog)
{
    return Run(Library().open, dialog);
}

BOOL ShowSaveDialog(OPENFILENAMEW* dialog)
{
    return Run(Library().save, dialog);
}

}  // namespace filedialogs
