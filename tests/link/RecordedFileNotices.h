// What the program tells the user about the user's files, recorded in place of its message boxes while the
// recorder lives.
#pragma once

#include "link/profile/ProfileSaveNotice.h"

#include <string>
#include <vector>

struct RecordedFileNotices : IProfileSaveNotifier {
    std::vector<std::wstring> kept;  // the names the damaged files were kept as
    std::vector<std::wstring> notWritten;
    std::vector<std::wstring> notUsable;
    std::vector<std::wstring> profilesNotSaved;
    std::vector<std::wstring> heldKeys;  // the keys named by a refused macro upload

    RecordedFileNotices() { SetProfileSaveNotifier(this); }
    ~RecordedFileNotices() override { SetProfileSaveNotifier(nullptr); }
    RecordedFileNotices(const RecordedFileNotices&) = delete;
    RecordedFileNotices& operator=(const RecordedFileNotices&) = delete;

    void ProfileCannotBeSaved(const std::wstring& path) override { profilesNotSaved.push_back(path); }
    void DamagedFileKeptAside(const std::wstring&, const std::wstring& keptAs) override { kept.push_back(keptAs); }
    void UserFileNotWritten(const std::wstring& path) override { notWritten.push_back(path); }
    void UserFileNotUsable(const std::wstring& path) override { notUsable.push_back(path); }
    void MacroUploadHeldByKey(const std::wstring& keyName) override { heldKeys.push_back(keyName); }

    // Every notice, each as "<kind> <file>".
    std::vector<std::wstring> All() const
    {
        std::vector<std::wstring> all;
        for (const std::wstring& file : kept) all.push_back(L"kept as " + file);
        for (const std::wstring& file : notWritten) all.push_back(L"not written " + file);
        for (const std::wstring& file : notUsable) all.push_back(L"not usable " + file);
        for (const std::wstring& file : profilesNotSaved) all.push_back(L"profile not saved " + file);
        for (const std::wstring& key : heldKeys) all.push_back(L"upload held by key " + key);
        return all;
    }
};
