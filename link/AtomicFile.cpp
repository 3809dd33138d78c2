#include "link/AtomicFile.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int kReplaceAttempts = 10;
constexpr DWORD kReplaceRetryMs = 10;

// "C:\..." or a UNC or "\\?\" path; anything else would land in whatever the current folder is.
bool IsAbsolutePath(const wchar_t* path)
{
    const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                       path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool unc = (path[0] == L'\\' || path[0] == L'/') && (path[1] == L'\\' || path[1] == L'/');
    return drive || unc;
}

// A temporary file left by an earlier write that could not finish (the process ended, or the file could not
// be deleted then) is ours to remove; a read-only or hidden one would make CREATE_ALWAYS fail.
void RemoveStaleTemporary(const std::wstring& temporary)
{
    const DWORD attributes = GetFileAttributesW(temporary.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return;
    SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temporary.c_str());
}

}  // namespace

bool ReplaceFileContents(const wchar_t* path, const std::string& bytes)
{
    if (path == nullptr || !IsAbsolutePath(path))
        return false;
    // A read-only file is one the user protected: Windows refuses to replace it, and so do we, before any
    // temporary file is written (some file systems and Wine would replace it all the same).
    const DWORD targetAttributes = GetFileAttributesW(path);
    if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    const std::wstring temporary = std::wstring(path) + L".tmp";
    RemoveStaleTemporary(temporary);

    // No sharing: a second writer of the same file fails here instead of
    // mixing its bytes into ours.
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) != FALSE && written > 0;
        done += written;
    }
    ok = ok && FlushFileBuffers(file) != FALSE;
    CloseHandle(file);

    // A reader or a virus scanner may hold the target for a moment; try a few
    // times before giving up and keeping the old file.
    for (int attempt = 0; ok; ++attempt) {
        if (MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        const DWORD error = GetLastError();
        const bool transient = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!transient || attempt + 1 >= kReplaceAttempts) {
            ok = false;
            break;
        }
        Sleep(kReplaceRetryMs);
    }
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}
