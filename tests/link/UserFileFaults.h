// The states a user file can be found in, made on a real file, and what a sweep row checks afterwards: the
// file's original bytes are still in it or in a kept-aside copy, and what the user was told.
#pragma once

#include "tests/link/TempFolder.h"

#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <string>
#include <vector>

// Folder: a folder has taken the file's name; like a locked file, it can be neither read nor replaced.
enum class FileFault { Missing, Locked, NotJson, WrongShape, ReadOnly, Folder };

inline const char* FaultName(FileFault fault)
{
    switch (fault) {
    case FileFault::Missing: return "missing";
    case FileFault::Locked: return "locked";
    case FileFault::NotJson: return "not JSON";
    case FileFault::WrongShape: return "wrong shape";
    case FileFault::ReadOnly: return "read-only";
    case FileFault::Folder: return "a folder";
    }
    return "?";
}

constexpr FileFault kAllFileFaults[] = {FileFault::Missing, FileFault::Locked, FileFault::NotJson,
                                        FileFault::WrongShape, FileFault::ReadOnly};

// Records every notice the program gives about user files; installed for its lifetime.
class RecordingFileNotices : public IProfileSaveNotifier {
public:
    RecordingFileNotices() { SetProfileSaveNotifier(this); }
    ~RecordingFileNotices() override { SetProfileSaveNotifier(nullptr); }
    RecordingFileNotices(const RecordingFileNotices&) = delete;
    RecordingFileNotices& operator=(const RecordingFileNotices&) = delete;

    void ProfileCannotBeSaved(const std::wstring& path) override { notSaved.push_back(path); }
    void UserFileCannotBeSaved(const std::wstring& path) override { notSaved.push_back(path); }
    void UserFileNotUsable(const std::wstring& path) override { notUsable.push_back(path); }
    void DamagedFileKeptAside(const std::wstring& path, const std::wstring& keptAs) override
    {
        keptAside.push_back(path);
        (void)keptAs;
    }
    void Clear()
    {
        notSaved.clear();
        notUsable.clear();
        keptAside.clear();
    }

    std::vector<std::wstring> notSaved;
    std::vector<std::wstring> notUsable;  // left alone when read: nothing shown from it or written over it
    std::vector<std::wstring> keptAside;
};

// One user file put in a fault state. good: a valid document of the file's kind (used for the read-only
// state); wrongShape: JSON of the wrong shape for that kind. The lock and the read-only flag end with
// Release (or the destructor), before the bytes are checked.
class FaultyFile {
public:
    FaultyFile(std::wstring path, FileFault fault, const std::string& good, const std::string& wrongShape)
        : m_path(std::move(path)), m_fault(fault)
    {
        switch (fault) {
        case FileFault::Missing:
        case FileFault::Folder: m_bytes.clear(); break;
        case FileFault::Locked:
        case FileFault::ReadOnly: m_bytes = good; break;
        case FileFault::NotJson: m_bytes = "{\"half\": [1, 2"; break;
        case FileFault::WrongShape: m_bytes = wrongShape; break;
        }
        if (fault == FileFault::Missing) {
            SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(m_path.c_str());
            return;
        }
        if (fault == FileFault::Folder) {
            m_made = CreateDirectoryW(m_path.c_str(), nullptr) != FALSE;
            return;
        }
        WriteRawFile(m_path, m_bytes);
        if (fault == FileFault::Locked)
            m_lock = CreateFileW(m_path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (fault == FileFault::ReadOnly)
            SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_READONLY);
    }
    ~FaultyFile()
    {
        Release();
        if (m_made) RemoveDirectoryW(m_path.c_str());  // the scratch folder's cleanup takes files only
    }
    FaultyFile(const FaultyFile&) = delete;
    FaultyFile& operator=(const FaultyFile&) = delete;

    bool Ready() const
    {
        if (m_fault == FileFault::Folder) return m_made;
        return m_fault != FileFault::Locked || m_lock != INVALID_HANDLE_VALUE;
    }

    void Release()
    {
        if (m_lock != INVALID_HANDLE_VALUE) CloseHandle(m_lock);
        m_lock = INVALID_HANDLE_VALUE;
        SetFileAttributesW(m_path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    // The original bytes are still in the file, or (for a file that did not parse or had the wrong shape) in
    // its kept-aside copy. A missing file had none; a folder in its place is still there.
    bool OriginalBytesKept() const
    {
        if (m_fault == FileFault::Missing) return true;
        if (m_fault == FileFault::Folder) {
            const DWORD attributes = GetFileAttributesW(m_path.c_str());
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        }
        if (FileExists(m_path) && ReadRawFile(m_path) == m_bytes) return true;
        return FileExists(m_path + L".damaged") && ReadRawFile(m_path + L".damaged") == m_bytes;
    }
    const std::string& OriginalBytes() const { return m_bytes; }
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
    FileFault m_fault;
    std::string m_bytes;
    HANDLE m_lock = INVALID_HANDLE_VALUE;
    bool m_made = false;
};
