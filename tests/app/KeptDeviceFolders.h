// The per-user data folders of the devices a test plugs into the program's own main window: moved aside while
// the test runs and put back when it ends, so the profiles the test's pages write never reach a later test (or
// a later start of the program) as the user's own.
#pragma once

#include "app/log/AppLog.h"

#include <windows.h>

#include <string>
#include <vector>

class KeptDeviceFolders {
public:
    explicit KeptDeviceFolders(const std::vector<std::wstring>& dataFolderNames)
    {
        for (const std::wstring& name : dataFolderNames) {
            const std::wstring folder = GetAppDataPath() + name;
            const std::wstring aside = folder + L".kept-by-test";
            RemoveFlatFolder(aside);
            const bool moved = MoveFileW(folder.c_str(), aside.c_str()) != FALSE;
            m_folders.push_back({folder, aside, moved});
        }
    }
    ~KeptDeviceFolders()
    {
        for (const Kept& kept : m_folders) {
            RemoveFlatFolder(kept.folder);
            if (kept.moved) MoveFileW(kept.aside.c_str(), kept.folder.c_str());
        }
    }
    KeptDeviceFolders(const KeptDeviceFolders&) = delete;
    KeptDeviceFolders& operator=(const KeptDeviceFolders&) = delete;

private:
    struct Kept {
        std::wstring folder;
        std::wstring aside;
        bool moved;
    };

    // A device's folder holds files only (profiles, macros, gun files).
    static void RemoveFlatFolder(const std::wstring& folder)
    {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                    const std::wstring file = folder + L"\\" + found.cFileName;
                    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(file.c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::vector<Kept> m_folders;
};
