// The device's folder under the per-user data folder, created on first use.
#include "link/device/TolvarenUSBDevice.h"

#include <shlobj.h>

namespace {

constexpr size_t kMaxPathLength = 259;
// Room kept for the longest file name the pages append to the folder, with the store's ".tmp" and
// ".damaged-N" side files: beyond it the folder is handed out in its long-path form.
constexpr size_t kFileNameRoom = 64;

bool EnsureFolder(const std::wstring& folder)
{
    if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// "\\?\" lifts the 259-character limit of the file functions; it needs an absolute path with backslashes.
std::wstring LongPathForm(const std::wstring& path)
{
    if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

}  // namespace

std::wstring CTolvarenUSBDevice::GetUserDataFolder() const
{
    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)) ||
        localAppData[0] == L'\0')
        return std::wstring();  // empty: the store refuses every path made from it
    std::wstring base = std::wstring(localAppData) + L"\\Ivra";
    std::wstring folder = base + L"\\" + m_dataFolderName;
    if (folder.size() + 1 + kFileNameRoom > kMaxPathLength) {
        base = LongPathForm(base);
        folder = LongPathForm(folder);
    }
    if (!EnsureFolder(base) || !EnsureFolder(folder)) return std::wstring();
    return folder + L"\\";
}
