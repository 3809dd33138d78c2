/*
 * Builds a font file's path from a folder, reads the file into memory and adds it as a font for
 * this process only. An empty path_ marks a folder that could not be used and makes Load fail.
 */
#include "app/FontResource.h"

#include <cwchar>
#include <vector>

FontResource::FontResource()
{
    const DWORD length = GetModuleFileNameW(nullptr, path_, MAX_PATH);
    // A length of MAX_PATH means the path was cut short.
    if (length == 0 || length >= MAX_PATH) {
        path_[0] = L'\0';
        return;
    }
    // Keeps the backslash: C:\App\x.exe becomes C:\App\, ready for a name to be appended.
    wchar_t* lastSlash = std::wcsrchr(path_, L'\\');
    if (lastSlash != nullptr)
        lastSlash[1] = L'\0';
}

FontResource::FontResource(const wchar_t* folder)
{
    if (folder != nullptr && std::wcslen(folder) < MAX_PATH)
        std::wcscpy(path_, folder);
}

bool FontResource::Load(const wchar_t* relativeName)
{
    if (relativeName == nullptr || path_[0] == L'\0')
        return false;
    // Equality fails too, because the terminating null needs the last place.
    if (std::wcslen(path_) + std::wcslen(relativeName) >= MAX_PATH)
        return false;
    // From here path_ holds the file's full name, even if a later step fails, so one object serves
    // one Load.
    std::wcscat(path_, relativeName);

    HANDLE file = CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || size.QuadPart <= 0 || size.QuadPart > 64 * 1024 * 1024) {
        CloseHandle(file);
        return false;
    }
    std::vector<BYTE> data(static_cast<size_t>(size.QuadPart) + 1, 0);
    DWORD read = 0;
    const BOOL ok = ReadFile(file, data.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr);
    CloseHandle(file);
    if (!ok || read == 0)
        return false;
    DWORD fontsAdded = 0;
    // The system keeps its own copy of the data.
    font_ = AddFontMemResourceEx(data.data(), read, nullptr, &fontsAdded);
    return font_ != nullptr;
}

void FontResource::Unload()
{
    if (font_ != nullptr) {
        RemoveFontMemResourceEx(font_);
        font_ = nullptr;
    }
}
