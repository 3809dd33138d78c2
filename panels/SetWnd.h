// The settings window: the interface language, chosen from "Language.config", and the update page. The main
// window opens it modal and owned, hands it its handle, the current language and the firmware rows of the
// connected devices; a language picked here goes to the main window at once.
#pragma once

#include "link/ModelTables.h"
#include "panels/SecondaryWnd.h"

#include <string>
#include <utility>
#include <vector>

class CSetWnd : public CSecondaryWnd {
public:
    CSetWnd();

    LPCTSTR GetWindowClassName() const override;  // "SetWnd"
    void OnFinalMessage(HWND hWnd) override;       // the opener owns the object
    DuiLib::CDuiString GetSkinFile() override;     // "setwnd.xml"
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void SetMainWindow(HWND mainWindow, int languageIndex);
    int GetLanguageIndex() const { return m_languageIndex; }
    // states: each item's row state (CUpdateInfoListItemUI::State) as the firmware check judges it, in the
    // same order; an item without one is up to date.
    void SetUpdateItems(const std::vector<FirmwareInfoEntry>& items, std::vector<int> states = {})
    {
        m_updateItems = items;
        m_updateStates = std::move(states);
    }
    const std::vector<FirmwareInfoEntry>& GetUpdateItems() const { return m_updateItems; }
    SIZE GetWindowSize() const;
    // The date the update page was last shown ("%d-%d-%d"), from "updatetime.config".
    const std::wstring& GetLastUpdateDate() const { return m_lastUpdateDate; }

    // Where the language list and the update date file are ("DefaultData" and the per-user folder unless
    // changed before the window is created).
    void SetDataFiles(std::wstring languageConfig, std::wstring updateTimeFile);

    DUI_DECLARE_MESSAGE_MAP()

private:
    void OnWindowInit(DuiLib::TNotifyUI& msg);
    void OnItemSelect(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void FillLanguageCombo();
    // One row per update item: the device's name, its installed version and its state.
    void FillUpdateList();
    // The confirm button: checked rows that need an update wait for their download, the others are locked.
    void QueueCheckedRows();
    void ReadLastUpdateDate();
    void ShowUpdateButton(bool anyChecked);
    bool AnyUpdateRowChecked();

    std::vector<FirmwareInfoEntry> m_updateItems;
    std::vector<int> m_updateStates;
    DuiLib::CListUI* m_pUpdateList = nullptr;
    DuiLib::CControlUI* m_pLaterBtn = nullptr;
    DuiLib::CComboUI* m_pLanguageCombo = nullptr;
    HWND m_mainWindow = nullptr;
    int m_languageIndex = -1;
    std::wstring m_lastUpdateDate;
    std::wstring m_languageConfig;
    std::wstring m_updateTimeFile;
};

// What the main window runs: the settings window as a modal pop-up of the owner at the owner's DPI (the
// update items with their states as in SetUpdateItems); its
// handle in *openWindow while it is open. With centre 0 it sits 30 pixels inside the owner's right edge and
// 60 below its top (both scaled by the DPI), else it is centred over the owner.
void RunSetWnd(HWND owner, int dpi, int languageIndex, const std::vector<FirmwareInfoEntry>& updateItems,
               const std::vector<int>& updateStates, int centre, HWND* openWindow);
