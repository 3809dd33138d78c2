#include "app/FileDialogs.h"

#include "app/log/AppLog.h"

#include "duilib/Core/ModalCall.h"

#include <shlobj.h>

#include <algorithm>
#include <vector>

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
    if (entry == nullptr)
        return FALSE;
    // Counted as a modal call: its owner stays disabled, and a close waits, until it has returned.
    const DuiLib::CModalCall call(dialog->hwndOwner);
    return entry(dialog);
}

// Room for the chosen path: far more than a path can be, so a deep folder is never cut short.
constexpr DWORD kPathChars = 26261;

bool IsForbiddenInFileName(wchar_t c)
{
    return c < L' ' || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos;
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

bool ChooseFile(bool save, const FileRequest& request, std::wstring* path)
{
    std::vector<wchar_t> buffer(kPathChars, L'\0');
    std::copy_n(request.name.begin(), std::min<size_t>(request.name.size(), kPathChars - 1), buffer.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = request.owner;
    dialog.lpstrFilter = request.filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = kPathChars;
    dialog.lpstrInitialDir = request.folder.empty() ? nullptr : request.folder.c_str();
    dialog.lpstrDefExt = request.extension;
    dialog.Flags = request.flags;
    if (!(save ? ShowSaveDialog(&dialog) : ShowOpenDialog(&dialog)))
        return false;
    *path = buffer.data();
    return true;
}

std::wstring DocumentsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::wstring();
    return folder;
}

std::wstring FileNameFor(const std::wstring& name, const wchar_t* extension)
{
    std::wstring file = name;
    std::replace_if(file.begin(), file.end(), IsForbiddenInFileName, L'_');
    // The system drops trailing dots and spaces from a file's name.
    while (!file.empty() && (file.back() == L'.' || file.back() == L' '))
        file.pop_back();
    if (file.empty() || extension == nullptr)
        return file;
    return file + L"." + extension;
}

}  // namespace filedialogs
