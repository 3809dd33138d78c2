/*
 * Provides a scratch folder that lives as long as its object, and small Win32 helpers to write,
 * read and probe files in it. The constructor creates the folder and the destructor deletes its
 * files and then the folder, so open handles and nested folders should be gone by then.
 */
#pragma once

#include "tests/link/RemoveFolder.h"

#include <windows.h>

#include <string>

// A fresh folder under the temporary folder, removed with its files afterwards.
class TempFolder {
public:
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        static LONG counter = 0;
        // The process id keeps parallel test processes apart and the counter keeps folders within
        // one process apart: process 1234 gets kestro_link_1234_1, then kestro_link_1234_2.
        m_path = std::wstring(base) + L"kestro_link_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                 std::to_wstring(InterlockedIncrement(&counter));
        CreateDirectoryW(m_path.c_str(), nullptr);
        // File() and the cleanup append names directly, so the path must end with the backslash.
        m_path += L"\\";
    }
    ~TempFolder() { RemoveFolderWithFiles(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::wstring File(const std::wstring& name) const { return m_path + name; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Raw file access for tests, independent of the code under test.
inline bool WriteRawFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content skips the write; written stays 0 and equals the size, so creating an empty
    // file counts as success.
    const BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

inline std::string ReadRawFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened looks the same as an empty one; FileExists tells a missing file
    // apart.
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0)
        bytes.append(chunk, read);
    CloseHandle(file);
    return bytes;
}

inline bool FileExists(const std::wstring& path)
{
    // Also true for a folder of that name.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
