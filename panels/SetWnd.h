// The settings window: the interface language, chosen from "Language.config", and the update page. The main
// window opens it modal and owned, hands it its handle, the current language, the firmware rows of the
// connected devices and its road to the update window; a language picked here goes to the main window at
// once, and the devices ticked for an update are updated one at a time through the update window.
#pragma once

#include "link/ModelTables.h"
#include "panels/SecondaryWnd.h"
#include "panels/UpdatePageRows.h"
#include "panels/UpdateRun.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Runs the update window for a device, modal over the given window, and tells how the run stands when it
// closes (the main window's road to the update window).
using FirmwareUpdateLauncher =
    std::function<UpdateRunState(HWND over, const FirmwareUpdateTarget& target, const UpdateRunFollow& follow)>;

class CUpdateInfoListItemUI;

class CSetWnd : public CSecondaryWnd {
public:
    CSetWnd();
    ~CSetWnd() override;

    LPCTSTR GetWindowClassName() const override;  // "SetWnd"
    void OnFinalMessage(HWND hWnd) override;       // the opener owns the object
    DuiLib::CDuiString GetSkinFile() override;     // "setwnd.xml"
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void SetMainWindow(HWND mainWindow, int languageIndex);
    int GetLanguageIndex() const { return m_languageIndex; }
    // states and targets as in UpdatePageRows, in the items' order.
    void SetUpdateItems(const std::vector<FirmwareInfoEntry>& items, std::vector<int> states = {},
                        std::vector<FirmwareUpdateTarget> targets = {})
    {
        m_updateItems = items;
        m_updateStates = std::move(states);
        m_updateTargets = std::move(targets);
    }
    // How a ticked row's device is updated; without one a confirmed update fails at once.
    void SetUpdateLauncher(FirmwareUpdateLauncher launcher) { m_launchUpdate = std::move(launcher); }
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
    void ReadLastUpdateDate();
    void ShowUpdateButton(bool anyChecked);
    bool AnyUpdateRowChecked();
    CUpdateInfoListItemUI* UpdateRow(int index);

    // --- the update run (SetWndUpdates.cpp) ---
    static constexpr UINT kRunNextUpdate = WM_APP + 1;  // posted to itself: the next waiting row's turn
    // The index of the first update row for which found is true, or -1: the one walk over the rows.
    int FindUpdateRow(const std::function<bool(CUpdateInfoListItemUI& row)>& found);
    void ForEachUpdateRow(const std::function<void(CUpdateInfoListItemUI& row)>& visit);
    // The confirm button: checked rows that need an update (or whose update failed) wait for it, the
    // others are locked until the run is over.
    void QueueCheckedRows();
    bool UpdatesRunning();
    // Updates the first waiting row's device through the update window; when none waits, unlocks the rows.
    void RunNextUpdate();
    // A step of the current row's run: from its update window, or from the main window, which follows the
    // run on when that window closes while the updater still runs.
    void OnRunStep(int rowIndex, UpdateRunState state, int percent);
    // The update window's run of a row, as the row shows it.
    static void ShowRunStep(CUpdateInfoListItemUI& row, UpdateRunState state, int percent);

    std::vector<FirmwareInfoEntry> m_updateItems;
    std::vector<int> m_updateStates;
    std::vector<FirmwareUpdateTarget> m_updateTargets;
    FirmwareUpdateLauncher m_launchUpdate;
    // Listens to the current row's run; let go when the window goes, so that the run's result is told to
    // the user instead.
    std::shared_ptr<UpdateStepObserver> m_runObserver;
    int m_runRow = -1;             // the row whose update runs, or -1
    bool m_runHandedOn = false;    // its update window closed while the updater ran: its end comes as a step
    DuiLib::CListUI* m_pUpdateList = nullptr;
    DuiLib::CControlUI* m_pLaterBtn = nullptr;
    DuiLib::CComboUI* m_pLanguageCombo = nullptr;
    HWND m_mainWindow = nullptr;
    int m_languageIndex = -1;
    std::wstring m_lastUpdateDate;
    std::wstring m_languageConfig;
    std::wstring m_updateTimeFile;
};

// What the main window runs: the settings window as a modal pop-up of the owner at the owner's DPI, with the
// update rows and the road that updates a row's device; its handle in *openWindow while it is open. With
// centre 0 it sits 30 pixels inside the owner's right edge and 60 below its top (both scaled by the DPI),
// else it is centred over the owner.
void RunSetWnd(HWND owner, int dpi, int languageIndex, const UpdatePageRows& updateRows,
               FirmwareUpdateLauncher launchUpdate, int centre, HWND* openWindow);
