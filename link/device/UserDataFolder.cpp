// The device's folder under the per-user data folder, created on first use.
#include "link/device/TolvarenUSBDevice.h"

#include <shlobj.h>

namespace {

constexpr size_t kMaxPathLength = 259;

void EnsureFolder(const std::wstring& folder)
{
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryW(folder.c_str(), nullptr);
}

}  // namespace

std::wstring CTolvarenUSBDevice::GetUserDataFolder() const
{
    wchar_t localAppData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT,
                                localAppData)))
        return std::wstring();
    std::wstring folder = std::wstring(localAppData) + L"\\Ivra";
    if (folder.size() > kMaxPathLength) return std::wstring();
    EnsureFolder(folder);
    folder += L"\\" + m_dataFolderName;
    if (folder.size() + 1 > kMaxPathLength) return std::wstring();
    EnsureFolder(folder);
    return folder + L"\\";
}
