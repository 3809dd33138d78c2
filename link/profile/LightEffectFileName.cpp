/*
 * Builds the path of a file that another file refers to by name. The name must pass a check of its
 * characters, its ending and the device names before folder, name and extension are joined. An
 * empty string is the only sign of refusal, so test for it before opening anything.
 */
#include "link/profile/LightEffectFileName.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

namespace {

const wchar_t kExtension[] = L".light";

bool IsReservedDeviceName(const std::wstring& name)
{
    // Windows opens these devices whatever extension follows the name.
    std::wstring stem = name.substr(0, name.find(L'.'));
    // "CON .x" leaves the stem "CON " and must still match.
    while (!stem.empty() && stem.back() == L' ')
        stem.pop_back();
    for (wchar_t& c : stem)
        c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const kFixed[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* reserved : kFixed) {
        if (stem == reserved)
            return true;
    }
    // COM1 matches, while COM10 has five characters and passes.
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'0' && stem[3] <= L'9';
}

bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    for (const wchar_t c : name) {
        // A null character is caught by the first test; wcschr would match it too, as its search
        // includes the terminator.
        if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr)
            return false;
    }
    // Windows drops trailing dots and spaces, which would name another file.
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return !IsReservedDeviceName(name);
}

}  // namespace

std::wstring FolderOfPath(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring ResolveLightEffectFile(const std::wstring& folder, const std::wstring& guid)
{
    return ResolveNamedFile(folder, guid, kExtension);
}

std::wstring ResolveNamedFile(const std::wstring& folder, const std::wstring& name, const std::wstring& extension)
{
    if (folder.empty() || !IsPlainFileName(name))
        return std::wstring();
    const std::wstring path = folder + name + extension;
    // MAX_PATH counts the terminating null, so 259 characters is the longest path accepted.
    if (path.size() >= MAX_PATH)
        return std::wstring();
    return path;
}
