#include "link/profile/DamagedFile.h"

#include "link/DebugOutput.h"

#include <windows.h>

#include <string>

namespace {

constexpr int kMaxAsideCopies = 100;

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool KeepDamagedFileAside(const wchar_t* path)
{
    if (path == nullptr || *path == L'\0')
        return false;
    const std::wstring base = std::wstring(path) + L".damaged";
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy) {
        const std::wstring aside = copy == 1 ? base : base + L"-" + std::to_wstring(copy);
        if (Exists(aside))
            continue;
        if (!MoveFileExW(path, aside.c_str(), MOVEFILE_WRITE_THROUGH))
            break;
        DebugOutputFormat(L"damaged file kept as %ls\n", aside.c_str());
        return true;
    }
    DebugOutputFormat(L"damaged file could not be kept aside: %ls\n", path);
    return false;
}
