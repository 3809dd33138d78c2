// One row of the settings window's update list: a device (or the program) with a check box, its installed
// and new firmware versions, and the update state (0-8) that sets the row's status text, progress, done mark
// and check box. Activation, the context menu and the hover frame behave as in the shared-profile rows.
#pragma once

#include "panels/CloudShareListItemUI.h"

class CUpdateInfoListItemUI : public CCloudShareListItemUI {
public:
    enum State {
        kUpToDate = 0,
        kNeedsUpdate = 1,
        kNeedsUpdateToo = 2,
        kWaitingForDownload = 3,
        kDownloading = 4,
        kDownloaded = 5,
        kUpdating = 6,
        kUpdated = 7,
        kUpdateFailed = 8,
    };

    static DuiLib::CControlUI* CreateControl();

    LPCTSTR GetClass() const override;  // "UpdateInfoListItemUI"
    // The hover frame shows on rows that are not checked.
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;

    void SetNewVersionText(LPCTSTR text);  // "updateRev", hidden while empty
    DuiLib::CDuiString GetNewVersionText();
    void SetOldVersionText(LPCTSTR text);
    void SetStatusText(LPCTSTR textKey);
    void ShowProgress(bool show);  // also shows 0 %
    void SetProgress(int percent);
    void ShowDone(bool show);

    bool IsChecked();
    void SetChecked(bool checked);  // with the selection notification
    void SetCheckEnabled(bool enabled);
    void SetCheckTextColor(DWORD argb);
    void SetCheckDisabledTextColor(DWORD argb);
    void SetCheckSelectedTextColor(DWORD argb);

    int GetState() const { return m_state; }
    // A state outside 0-8 is kept and changes nothing shown.
    void SetState(int state);

private:
    DuiLib::CControlUI* Child(DuiLib::CControlUI*& cached, LPCTSTR name);
    DuiLib::COptionUI* Check();

    int m_state = kUpToDate;
    int m_progress = 0;
    DuiLib::CControlUI* m_pCheck = nullptr;
    DuiLib::CControlUI* m_pNewVersion = nullptr;
    DuiLib::CControlUI* m_pOldVersion = nullptr;
    DuiLib::CControlUI* m_pStatusText = nullptr;
    DuiLib::CControlUI* m_pWorking = nullptr;
    DuiLib::CControlUI* m_pProgressValue = nullptr;
    DuiLib::CControlUI* m_pDone = nullptr;
};
