#include "app/skin/SkinChoiceFile.h"

#include "app/skin/IniText.h"

#include "link/JsonFile.h"
#include "link/UserJsonFile.h"

#include <windows.h>

namespace skinchoice {

namespace {

const wchar_t kSection[] = L"SKINIMAGE";

bool IsFullPath(const std::wstring& path)
{
    return (path.size() > 2 && path[1] == L':') || (path.size() > 1 && path[0] == L'\\' && path[1] == L'\\');
}

}  // namespace

bool Record(const std::wstring& iniPath, bool chosen, const wchar_t* image)
{
    // The system's profile calls rewrite the whole file: one that holds anything but INI text is kept aside first.
    if (ProbeUserFile(iniPath.c_str(), IsIniText) == UserFileState::LeftAlone)
        return NoteUserFileSaved(iniPath.c_str(), false);
    // A read-only file is one the user protected; Windows refuses the write, and so do we wherever we run.
    const DWORD attributes = GetFileAttributesW(iniPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return NoteUserFileSaved(iniPath.c_str(), false);
    // Both keys in one write: the file never holds a flag without its image.
    std::wstring keys = std::wstring(L"FLAGS=") + (chosen ? L"1" : L"0") + L'\0' + L"IMAGE=" + image + L'\0';
    keys += L'\0';
    return NoteUserFileSaved(iniPath.c_str(),
                             WritePrivateProfileSectionW(kSection, keys.c_str(), iniPath.c_str()) != FALSE);
}

std::wstring StoredImage(const std::wstring& iniPath, const std::wstring& skinFolder)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    if (!GetFileAttributesExW(iniPath.c_str(), GetFileExInfoStandard, &attributes)) return std::wstring();
    const unsigned long long size =
        (static_cast<unsigned long long>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    // An oversized file is not read at start; the next choice keeps it aside.
    if (size > UserFileByteLimit(iniPath.c_str())) return std::wstring();
    if (GetPrivateProfileIntW(kSection, L"FLAGS", 0, iniPath.c_str()) != 1) return std::wstring();
    wchar_t image[MAX_PATH * 2] = {};
    GetPrivateProfileStringW(kSection, L"IMAGE", L"", image, MAX_PATH * 2, iniPath.c_str());
    const std::wstring name = image;
    if (name.empty()) return name;
    const std::wstring file = IsFullPath(name) ? name : skinFolder + name;
    return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES ? name : std::wstring();
}

}  // namespace skinchoice
