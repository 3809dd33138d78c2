// The application's about window: the software version line and the caption buttons. The main window opens
// it from its menu, modal and owned by the main window.
#pragma once

#include "panels/SecondaryWnd.h"

class CAboutWnd : public CSecondaryWnd {
public:
    LPCTSTR GetWindowClassName() const override;  // "AboutWnd"
    void OnFinalMessage(HWND hWnd) override;       // the opener owns the object
    DuiLib::CDuiString GetSkinFile() override;     // "AboutWnd.xml"
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    // "software_ver_label" shows the translated "software_rev_text" followed by the version.
    void SetSoftwareVersion(LPCTSTR version);

    DUI_DECLARE_MESSAGE_MAP()

private:
    void OnItemSelect(DuiLib::TNotifyUI&) {}
    void OnSelectChanged(DuiLib::TNotifyUI&) {}

    DuiLib::CDuiString m_version;
};

// What the main window runs: the about window as a modal pop-up of the owner, its handle in *openWindow while
// it is open.
void RunAboutWnd(HWND owner, LPCTSTR version, HWND* openWindow);
