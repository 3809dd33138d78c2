// The firmware update window: the main window opens it for a device whose firmware is older than its model's
// minimum. It tells the user which link is to be updated, starts the model's updater copy from "DefaultData"
// when the user presses the update button, and follows the progress and the result that the updater
// broadcasts (the main window passes each status message on).
#pragma once

#include "panels/SecondaryWnd.h"
#include "panels/UpdateRun.h"

#include <functional>
#include <string>

// File name of the updater copy for a model and link ("T4416-T4406-3395.exe" ...); empty for a model
// without an updater.
std::wstring UpdaterProgramName(int modelIndex, bool cable);

class CUpdateWnd : public CSecondaryWnd {
public:
    // Pages of "update_switch".
    enum Page { kPageTip = 0, kPageRunning = 1, kPageResult = 2 };

    LPCTSTR GetWindowClassName() const override;  // "UpdateWnd"
    void OnFinalMessage(HWND hWnd) override;       // the opener owns the object
    DuiLib::CDuiString GetSkinFile() override;     // "UpdateWnd.xml"
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

    void SetModelIndex(int modelIndex) { m_modelIndex = modelIndex; }
    // Non-zero: the device is updated over its cable; 0: over its receiver. Chooses the tip.
    void SetWiredConnection(int cable);
    // "<program folder>DefaultData\".
    static std::wstring GetDefaultDataFolder();
    // One status message of the updater.
    void OnUpdateStatus(WPARAM code, LPARAM value);
    // Shows the result of a run this window did not start: one followed on after its own window had closed.
    void ShowRunResult(UpdateRunState result);

    // Where the updater copies are looked for (the program's "DefaultData" unless changed).
    void SetUpdaterFolder(std::wstring folder) { m_updaterFolder = std::move(folder); }
    // Starts the updater copy at a path and returns a handle that is signalled when its run is over (the
    // window closes it), or null when it did not start. The program's own runs it as its own process.
    using UpdaterStarter = std::function<HANDLE(const std::wstring& path)>;
    void SetUpdaterStarter(UpdaterStarter starter) { m_startUpdater = std::move(starter); }
    // Told each step of the run (UpdateRunFollow::onStep).
    void SetRunObserver(std::function<void(UpdateRunState, int)> observer) { m_runObserver = std::move(observer); }
    UpdateRunState GetRunState() const { return m_runState; }
    // The updater's process while it runs without a result yet, handed to the caller (who closes it); this
    // window no longer follows it. Null otherwise.
    HANDLE TakeRunningUpdater();
    ~CUpdateWnd() override;

    DUI_DECLARE_MESSAGE_MAP()

private:
    void OnItemSelect(DuiLib::TNotifyUI&) {}
    void OnSelectChanged(DuiLib::TNotifyUI&) {}
    void ShowPage(Page page);
    void ShowResult(UpdateRunState result, LPCTSTR text, LPCTSTR tip);
    void SetRunState(UpdateRunState state, int percent);
    void StartUpdater();
    // The updater copy this window started is still running: only then are status broadcasts its own.
    bool UpdaterRunning() const { return m_updater != nullptr; }
    void CheckUpdaterEnded();

    DuiLib::CControlUI* m_pTip = nullptr;
    DuiLib::CSliderUI* m_pProgress = nullptr;
    DuiLib::CControlUI* m_pFinishBtn = nullptr;
    DuiLib::CTabLayoutUI* m_pSwitch = nullptr;
    int m_modelIndex = -1;
    int m_cable = 0;
    std::wstring m_updaterFolder = GetDefaultDataFolder();
    UpdaterStarter m_startUpdater;
    HANDLE m_updater = nullptr;  // the running updater copy's process
    UpdateRunState m_runState = UpdateRunState::NotStarted;
    std::function<void(UpdateRunState, int)> m_runObserver;
};

// What the main window runs: the update window as a modal pop-up of the owner at the given DPI. The window's
// handle goes to *openWindow while the modal loop runs (null again afterwards), so status messages can be
// passed on to it; the opener hears the run's steps meanwhile. The run's state when the window closed comes
// back; when it is still running, *stillRunning receives the updater's process (the caller closes it).
UpdateRunState RunUpdateWnd(HWND owner, int dpi, const FirmwareUpdateTarget& target, HWND* openWindow,
                            const UpdateRunFollow& follow, HANDLE* stillRunning);

// The result of a run whose update window closed while its updater still ran: the update window again, on its
// result page, modal over the owner until the user closes it. Its handle goes to *openWindow meanwhile, as the
// update window's does.
void RunUpdateResultWnd(HWND owner, int dpi, UpdateRunState result, HWND* openWindow);
