// Tells the user, with the program's message box, that a profile cannot be saved. The profile store reports
// each run of failed writes once; the box is shown from a posted message rather than from inside the save, so
// no modal loop runs under a setter half way through its work, and reports that arrive while a box is waiting
// or open add no second box.
#pragma once

#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>

class CProfileSaveAlert : public IProfileSaveNotifier {
public:
    // owner: the parent window of the box; dpi: the DPI the box is laid out for when it is shown.
    CProfileSaveAlert(HWND owner, std::function<int()> dpi);
    ~CProfileSaveAlert() override;
    CProfileSaveAlert(const CProfileSaveAlert&) = delete;
    CProfileSaveAlert& operator=(const CProfileSaveAlert&) = delete;

    void ProfileCannotBeSaved(const std::wstring& path) override;
    // One box per damaged file, each shown after the one before was answered.
    void DamagedFileKeptAside(const std::wstring& path, const std::wstring& keptAs) override;
    // One box per file while one for it is waiting or open; the store tells each run of failures once.
    void UserFileCannotBeSaved(const std::wstring& path) override;
    // Once per device and run: a device whose information stays unusable is not announced at every connect.
    void DeviceInfoUnreadable(const std::wstring& device) override;
    // In the language chosen; a notice the same as one still waiting adds no second box.
    void UserFileNotWritten(const std::wstring& path) override;
    void UserFileNotUsable(const std::wstring& path) override;
    void MacroUploadHeldByKey(const std::wstring& keyName) override;

    // The text the box shows for path.
    static std::wstring MessageFor(const std::wstring& path);
    static std::wstring UserFileMessageFor(const std::wstring& path);
    static std::wstring KeptAsideMessageFor(const std::wstring& path, const std::wstring& keptAs);
    static std::wstring DeviceInfoMessageFor(const std::wstring& device);
    // The language file's text textKey with filling (a file's path, a key's name) in its place-holder.
    static std::wstring LanguageTextWith(const wchar_t* textKey, const std::wstring& filling);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowPending();
    struct Notice {
        std::wstring text;
        bool saveFailure;
        std::wstring userFile;  // the file of a user-file notice, else empty
    };
    void Queue(Notice notice);
    void QueueOnce(Notice notice);

    HWND m_window = nullptr;  // message-only: receives the posted request to show the box
    HWND m_owner = nullptr;
    std::function<int()> m_dpi;
    std::deque<Notice> m_notices;  // boxes waiting to be shown, the first one maybe open
    bool m_savePending = false;           // a save failure's box is waiting to be shown or is open
    std::set<std::wstring> m_devicesTold;
    std::set<std::wstring> m_userFilesPending;  // user files whose box is waiting to be shown or is open
};
