#include "link/AtomicFile.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr int kReplaceAttempts = 10;
constexpr DWORD kReplaceRetryMs = 10;

}  // namespace

bool ReplaceFileContents(const wchar_t* path, const std::string& bytes)
{
    if (path == nullptr || *path == L'\0')
        return false;
    const std::wstring temporary = std::wstring(path) + L".tmp";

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
