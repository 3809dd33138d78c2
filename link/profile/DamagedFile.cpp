/*
 * Renames a damaged file to a free name beside it, so that a fresh file can take its place without
 * destroying the old content. Both public functions use the same move; one also passes the new
 * name to the notifier, if there is one.
 */
#include "link/profile/DamagedFile.h"

#include "link/DebugOutput.h"
#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <string>

namespace {

constexpr int kMaxAsideCopies = 100;

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The name the damaged file now has, or empty when it could not be moved.
std::wstring MoveDamagedFileAside(const wchar_t* path)
{
    if (path == nullptr || *path == L'\0')
        return std::wstring();
    const std::wstring base = std::wstring(path) + L".damaged";
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::wstring aside = copy == 1 ? base : base + L"-" + std::to_wstring(copy);
        if (Exists(aside))
            continue;
        // Without MOVEFILE_REPLACE_EXISTING the move fails if the name was taken after the check,
        // so an earlier copy is not overwritten. A failed move ends the search; only taken names
        // lead to the next number.
        if (!MoveFileExW(path, aside.c_str(), MOVEFILE_WRITE_THROUGH))
            break;
        DebugOutputFormat(L"damaged file kept as %ls\n", aside.c_str());
        return aside;
    }
    DebugOutputFormat(L"damaged file could not be kept aside: %ls\n", path);
    return std::wstring();
}

}  // namespace

bool KeepDamagedFileAside(const wchar_t* path)
{
    return !MoveDamagedFileAside(path).empty();
}

bool KeepDamagedFileAsideAndTell(const wchar_t* path)
{
    const std::wstring aside = MoveDamagedFileAside(path);
    if (aside.empty())
        return false;
    if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
        notifier->DamagedFileKeptAside(path, aside);
    return true;
}
