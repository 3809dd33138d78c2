/*
 * Builds the full path of a per-user file and creates its folder on the way.
 */
#include "panels/UserDataFile.h"

#include <windows.h>
#include <shlobj.h>

std::wstring UserDataFilePath(const wchar_t* fileName)
{
    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)) ||
        localAppData[0] == L'\0')
        return std::wstring();
    const std::wstring folder = std::wstring(localAppData) + L"\\Ivra\\";
    // Fails harmlessly when the folder already exists, so the result is not looked at.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + fileName;
}
