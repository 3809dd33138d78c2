/*
 * Runs one firmware update behind a modal window. The update button starts the model's updater
 * program, and from then on two sources drive the run: the status messages it broadcasts and a
 * timer that notices when its process has ended. Both end in SetRunState, which keeps the state
 * and tells the observer. Closing the window does not stop the updater; RunUpdateWnd then hands
 * the process handle to its caller. A second entry point shows just the result page for a run that
 * was followed elsewhere.
 */
#include "panels/UpdateWnd.h"

#include "link/PrivateMessages.h"

#include <shellapi.h>

using namespace DuiLib;

namespace {

constexpr LPCTSTR kCableTip = _T("message_text_25");
constexpr LPCTSTR kReceiverTip = _T("message_text_34");
constexpr LPCTSTR kFinishedText = _T("message_text_36");
constexpr LPCTSTR kFinishedTip = _T("message_text_37");
constexpr LPCTSTR kFailedText = _T("update_failed_text");
constexpr LPCTSTR kNoDeviceText = _T("update_no_device_text");
// Looks whether the updater copy has ended; its last status messages are handled before this timer comes.
constexpr UINT_PTR kUpdaterWatchTimer = 2;
// A copy that ends without a result is noticed after about a quarter of a second.
constexpr UINT kUpdaterWatchMs = 250;

HANDLE StartUpdaterProcess(const std::wstring& path)
{
    SHELLEXECUTEINFOW start = {sizeof(start)};
    // The first flag returns the process handle, which the caller must close; the second keeps the
    // system's error box away, so a failure shows only in the window. A success without a process
    // gives null, the same as a failure.
    start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    start.lpVerb = L"open";
    start.lpFile = path.c_str();
    start.nShow = SW_SHOW;
    return ::ShellExecuteExW(&start) ? start.hProcess : nullptr;
}

}  // namespace

// Model 7 over the cable gives "T4416-T4406-3395.exe", model 13 over the receiver
// "T4416-T4406-3950-DONGLE.exe". Another model gives an empty name, which StartUpdater turns into
// a failed run.
std::wstring UpdaterProgramName(int modelIndex, bool cable)
{
    const wchar_t* base = nullptr;
    if (modelIndex == 7 || modelIndex == 8)
        base = L"T4416-T4406-3395";
    else if (modelIndex == 13 || modelIndex == 14)
        base = L"T4416-T4406-3950";
    if (base == nullptr) return std::wstring();
    return std::wstring(base) + (cable ? L".exe" : L"-DONGLE.exe");
}

DUI_BEGIN_MESSAGE_MAP(CUpdateWnd, CSecondaryWnd)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CUpdateWnd::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, CUpdateWnd::OnItemSelect)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CUpdateWnd::OnSelectChanged)
DUI_END_MESSAGE_MAP()

LPCTSTR CUpdateWnd::GetWindowClassName() const { return _T("UpdateWnd"); }

// The object is a local of the two functions at the end, which still use it after the window is
// gone, so it must not delete itself here.
void CUpdateWnd::OnFinalMessage(HWND) {}

CUpdateWnd::~CUpdateWnd()
{
    // Closing the handle does not end the process. A handle already closed or handed over was set
    // to null, so it is not closed twice.
    if (m_updater != nullptr) ::CloseHandle(m_updater);
}

CDuiString CUpdateWnd::GetSkinFile() { return _T("UpdateWnd.xml"); }

std::wstring CUpdateWnd::GetDefaultDataFolder()
{
    return std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"DefaultData\\";
}

void CUpdateWnd::InitWindow()
{
    // Runs while the window is being created, so the setters called after Create find their
    // controls. A control the skin lacks stays null, and its users check for that.
    FindCaptionButtons();
    m_pCloseBtn = m_pm.FindControl(_T("update_closebtn"));
    m_pTip = m_pm.FindControl(_T("update_tip"));
    m_pProgress = dynamic_cast<CSliderUI*>(m_pm.FindControl(_T("upgrade_progress")));
    m_pFinishBtn = m_pm.FindControl(_T("update_finish_btn"));
    m_pSwitch = dynamic_cast<CTabLayoutUI*>(m_pm.FindControl(_T("update_switch")));
}

void CUpdateWnd::SetWiredConnection(int cable)
{
    m_cable = cable;
    if (m_pTip != nullptr) m_pTip->SetText(cable != 0 ? kCableTip : kReceiverTip);
}

void CUpdateWnd::ShowPage(Page page)
{
    // The page value is the tab index, so the Page values must follow the order of the pages in
    // the skin.
    if (m_pSwitch != nullptr) m_pSwitch->SelectItem(page, false);
}

void CUpdateWnd::OnClick(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return;
    const CDuiString name = msg.pSender->GetName();
    if (msg.pSender == m_pCloseBtn || name.CompareNoCase(_T("update_finish_btn")) == 0) {
        Close(0);
    } else if (OnCaptionButtonClick(msg.pSender)) {
        return;
    } else if (name.CompareNoCase(_T("update_btn")) == 0) {
        StartUpdater();
    }
}

void CUpdateWnd::StartUpdater()
{
    if (UpdaterRunning()) return;  // one copy at a time
    ShowPage(kPageRunning);
    const std::wstring program = UpdaterProgramName(m_modelIndex, m_cable != 0);
    // The updater's own progress follows by its status messages. A copy that is missing or cannot be started
    // reports nothing, so the window says at once that the update did not run instead of waiting for ever.
    const std::wstring path = m_updaterFolder + program;
    // The empty name is tested first because the path would then be the bare folder, which can
    // exist and pass the file test.
    if (!program.empty() && ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        m_updater = m_startUpdater ? m_startUpdater(path) : StartUpdaterProcess(path);
    // An unknown model, a missing file and a failed start all arrive here.
    if (!UpdaterRunning()) {
        ShowResult(UpdateRunState::Failed, kFailedText, kFailedText);
        return;
    }
    // Until the state is Running, progress is not passed on and the end of the process is not
    // taken as a failure.
    SetRunState(UpdateRunState::Running, 0);
    ::SetTimer(m_hWnd, kUpdaterWatchTimer, kUpdaterWatchMs, nullptr);
}

void CUpdateWnd::CheckUpdaterEnded()
{
    // A wait of 0 only polls, so the window stays responsive. After a result the timer goes on
    // until the process ends; then the handle is closed and the result stays.
    if (!UpdaterRunning() || ::WaitForSingleObject(m_updater, 0) == WAIT_TIMEOUT) return;
    ::KillTimer(m_hWnd, kUpdaterWatchTimer);
    ::CloseHandle(m_updater);
    m_updater = nullptr;
    // Every status it sent has been handled by now: a run that ended without a result did not update.
    if (m_runState == UpdateRunState::Running) ShowResult(UpdateRunState::Failed, kFailedText, kFailedText);
}

HANDLE CUpdateWnd::TakeRunningUpdater()
{
    // Once a result is in, the handle stays here for the destructor to close, even if the process
    // is still there.
    if (!UpdaterRunning() || m_runState != UpdateRunState::Running) return nullptr;
    // After the modal loop the window is normally destroyed, and its timers with it.
    if (::IsWindow(m_hWnd)) ::KillTimer(m_hWnd, kUpdaterWatchTimer);
    HANDLE updater = m_updater;
    m_updater = nullptr;
    return updater;
}

void CUpdateWnd::SetRunState(UpdateRunState state, int percent)
{
    m_runState = state;
    if (m_runObserver) m_runObserver(state, percent);
}

void CUpdateWnd::ShowResult(UpdateRunState result, LPCTSTR text, LPCTSTR tip)
{
    ShowPage(kPageResult);
    if (m_pFinishBtn != nullptr) {
        m_pFinishBtn->SetText(text);
        m_pFinishBtn->SetToolTip(tip);
    }
    // The result in words above the button that closes the window.
    if (CControlUI* words = m_pm.FindControl(_T("update_result_text"))) words->SetText(tip);
    // Comes last, so the page already shows the result when the observer hears of it.
    SetRunState(result, 0);
}

// Gives the same states as RunStateAfterStatus, which serves runs followed without this window, so
// a new result code belongs in both.
void CUpdateWnd::OnUpdateStatus(WPARAM code, LPARAM value)
{
    switch (code) {
    case UPDATE_STATUS_FINISHED: ShowResult(UpdateRunState::Finished, kFinishedText, kFinishedTip); break;
    case UPDATE_STATUS_STEP_FAILED: ShowResult(UpdateRunState::Failed, kFailedText, kFailedText); break;
    case UPDATE_STATUS_NO_DEVICE: ShowResult(UpdateRunState::Failed, kNoDeviceText, kNoDeviceText); break;
    case UPDATE_STATUS_PROGRESS:
        // 0 and 100 count; a value outside that range is dropped whole.
        if (value < 0 || value > 100) break;
        if (m_pProgress != nullptr) m_pProgress->SetValue(static_cast<int>(value));
        // Progress that comes after a result still moves the slider, but must not turn the run
        // back to Running.
        if (m_runState == UpdateRunState::Running) SetRunState(UpdateRunState::Running, static_cast<int>(value));
        break;
    default:
        break;  // the updater's end (its process ending tells the same), anything else
    }
}

void CUpdateWnd::ShowRunResult(UpdateRunState result)
{
    // Only the state is known here, so a run that failed for want of a device gets the general
    // failure text.
    if (result == UpdateRunState::Finished)
        ShowResult(UpdateRunState::Finished, kFinishedText, kFinishedTip);
    else
        ShowResult(UpdateRunState::Failed, kFailedText, kFailedText);
}

LRESULT CUpdateWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Stays FALSE on each path, so the messages go on to further handling. The test for 0 below
    // matters because 0 is WM_NULL, which would match a status message that could not be
    // registered.
    bHandled = FALSE;
    if (uMsg == WM_TIMER && wParam == 1) {
        ::KillTimer(m_hWnd, 1);
    } else if (uMsg == WM_TIMER && wParam == kUpdaterWatchTimer) {
        CheckUpdaterEnded();
    } else if (uMsg == UpdateStatusMessage() && uMsg != 0) {
        // Any program can broadcast this message: it is the updater's only while the copy started here runs.
        if (UpdaterRunning()) OnUpdateStatus(wParam, lParam);
    } else if (uMsg == UIMSG_LANGUAGE_CHANGED) {
        RedrawInNewLanguage();
    }
    return 0;
}

UpdateRunState RunUpdateWnd(HWND owner, int dpi, const FirmwareUpdateTarget& target, HWND* openWindow,
                            const UpdateRunFollow& follow, HANDLE* stillRunning)
{
    *stillRunning = nullptr;
    // stillRunning must point to a handle variable, while openWindow may be null. A handle
    // returned in it belongs to the caller, who must close it.
    CUpdateWnd window;
    if (window.Create(owner, _T("  "), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr)
        return UpdateRunState::NotStarted;
    window.SetDPI(dpi);
    window.SetModelIndex(target.modelIndex);
    window.SetWiredConnection(target.cable);
    // The copy of follow holds only a weak pointer, so it does not keep the opener's observer
    // alive.
    window.SetRunObserver([follow](UpdateRunState state, int percent) { follow.Step(state, percent); });
    window.CenterWindow();
    if (openWindow != nullptr) *openWindow = window.GetHWND();
    window.ShowModal();
    if (openWindow != nullptr) *openWindow = nullptr;
    *stillRunning = window.TakeRunningUpdater();
    // Taking the handle leaves the state alone, so Running is returned along with the handle. It
    // has to be taken before the window object goes, as the destructor would close it.
    return window.GetRunState();
}

void RunUpdateResultWnd(HWND owner, int dpi, UpdateRunState result, HWND* openWindow)
{
    CUpdateWnd window;
    if (window.Create(owner, _T("  "), WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 800, 572) == nullptr) return;
    window.SetDPI(dpi);
    // No updater or observer is set here: the window opens on the result page and only waits to be
    // closed.
    window.ShowRunResult(result);
    window.CenterWindow();
    if (openWindow != nullptr) *openWindow = window.GetHWND();
    window.ShowModal();
    if (openWindow != nullptr) *openWindow = nullptr;
}
