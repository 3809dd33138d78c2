// Tells the user, with the program's message box, that a profile cannot be saved. The profile store reports
// each run of failed writes once; the box is shown from a posted message rather than from inside the save, so
// no modal loop runs under a setter half way through its work, and reports that arrive while a box is waiting
// or open add no second box.
#pragma once

#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <functional>
#include <string>

class CProfileSaveAlert : public IProfileSaveNotifier {
public:
    // owner: the parent window of the box; dpi: the DPI the box is laid out for when it is shown.
    CProfileSaveAlert(HWND owner, std::function<int()> dpi);
    ~CProfileSaveAlert() override;
    CProfileSaveAlert(const CProfileSaveAlert&) = delete;
    CProfileSaveAlert& operator=(const CProfileSaveAlert&) = delete;

    void ProfileCannotBeSaved(const std::wstring& path) override;

    // The text the box shows for path.
    static std::wstring MessageFor(const std::wstring& path);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowPending();

    HWND m_window = nullptr;  // message-only: receives the posted request to show the box
    HWND m_owner = nullptr;
    std::function<int()> m_dpi;
    std::wstring m_path;
    bool m_pending = false;  // a box is waiting to be shown or is open
};
