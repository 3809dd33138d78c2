// CSetWnd: the update page's run. The devices of the ticked rows are updated one at a time through the main
// window's road to the update window, and each row shows how its update really stands: waiting, updating
// with the percent done, updated, or failed. A row whose update window closes before the update started is
// back to "Update available"; one whose window closes while the updater runs is followed here to its end.
#include "panels/SetWnd.h"

#include "panels/UpdateInfoListItemUI.h"

namespace {

constexpr UINT kFollowedUpdaterMs = 250;

bool CanBeQueued(int state)
{
    return state == CUpdateInfoListItemUI::kNeedsUpdate || state == CUpdateInfoListItemUI::kNeedsUpdateToo ||
           state == CUpdateInfoListItemUI::kUpdateFailed;
}

}  // namespace

void CSetWnd::QueueCheckedRows()
{
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i) {
        CUpdateInfoListItemUI* row = UpdateRow(i);
        if (row == nullptr || !CanBeQueued(row->GetState())) continue;
        if (row->IsChecked())
            row->SetState(CUpdateInfoListItemUI::kWaitingForDownload);
        else
            row->SetCheckEnabled(false);
    }
}

bool CSetWnd::UpdatesRunning()
{
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i) {
        CUpdateInfoListItemUI* row = UpdateRow(i);
        const int state = row != nullptr ? row->GetState() : CUpdateInfoListItemUI::kUpToDate;
        if (state == CUpdateInfoListItemUI::kWaitingForDownload || state == CUpdateInfoListItemUI::kUpdating)
            return true;
    }
    return false;
}

void CSetWnd::ShowRunStep(CUpdateInfoListItemUI& row, UpdateRunState state, int percent)
{
    switch (state) {
    case UpdateRunState::NotStarted: row.SetState(CUpdateInfoListItemUI::kNeedsUpdate); break;
    case UpdateRunState::Running:
        row.SetState(CUpdateInfoListItemUI::kUpdating);
        row.SetProgress(percent);
        break;
    case UpdateRunState::Finished:
        row.SetState(CUpdateInfoListItemUI::kUpdated);
        row.SetChecked(false);
        break;
    case UpdateRunState::Failed: row.SetState(CUpdateInfoListItemUI::kUpdateFailed); break;
    }
}

void CSetWnd::RunNextUpdate()
{
    if (m_followedUpdater != nullptr) return;  // one update at a time: the next waits for its end
    int index = 0;
    CUpdateInfoListItemUI* row = nullptr;
    for (; m_pUpdateList != nullptr && index < m_pUpdateList->GetCount(); ++index) {
        row = UpdateRow(index);
        if (row != nullptr && row->GetState() == CUpdateInfoListItemUI::kWaitingForDownload) break;
        row = nullptr;
    }
    if (row == nullptr) {
        // The run is over: the rows that still need an update can be ticked again.
        for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i)
            if (CUpdateInfoListItemUI* other = UpdateRow(i); other != nullptr && CanBeQueued(other->GetState()))
                other->SetCheckEnabled(true);
        ShowUpdateButton(AnyUpdateRowChecked());
        return;
    }
    const size_t item = static_cast<size_t>(index);
    if (!m_launchUpdate || item >= m_updateTargets.size()) {
        ShowRunStep(*row, UpdateRunState::Failed, 0);  // nothing here can update this row's device
    } else {
        HANDLE stillRunning = nullptr;
        UpdateRunFollow follow;
        follow.onStep = [row](UpdateRunState state, int percent) { ShowRunStep(*row, state, percent); };
        follow.stillRunning = &stillRunning;
        // The update window is modal over this window; its run's steps reach the row as they come.
        const UpdateRunState state = m_launchUpdate(m_hWnd, m_updateTargets[item], follow);
        if (!::IsWindow(m_hWnd)) {
            if (stillRunning != nullptr) ::CloseHandle(stillRunning);
            return;
        }
        if (state == UpdateRunState::Running && stillRunning != nullptr) {
            FollowRunningUpdater(stillRunning, index);
            return;
        }
        // A run still going without its updater to follow cannot be told apart from a lost one.
        ShowRunStep(*row, state == UpdateRunState::Running ? UpdateRunState::Failed : state, 0);
    }
    ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
}

void CSetWnd::FollowRunningUpdater(HANDLE updater, int rowIndex)
{
    m_followedUpdater = updater;
    m_followedRow = rowIndex;
    ::SetTimer(m_hWnd, kFollowedUpdaterTimer, kFollowedUpdaterMs, nullptr);
}

void CSetWnd::OnFollowedStatus(WPARAM code, LPARAM value)
{
    if (m_followedUpdater == nullptr) return;
    const UpdateRunState state = RunStateAfterStatus(code);
    if (state != UpdateRunState::Running) {
        EndFollowedRun(state);
    } else if (code == UPDATE_STATUS_PROGRESS && value >= 0 && value <= 100) {
        if (CUpdateInfoListItemUI* row = UpdateRow(m_followedRow)) row->SetProgress(static_cast<int>(value));
    }
}

void CSetWnd::CheckFollowedUpdaterEnded()
{
    // The updater's last messages were posted before its process ended, so they have been handled by now: a
    // run that ended without a result did not update.
    if (m_followedUpdater != nullptr && ::WaitForSingleObject(m_followedUpdater, 0) != WAIT_TIMEOUT)
        EndFollowedRun(UpdateRunState::Failed);
}

void CSetWnd::EndFollowedRun(UpdateRunState result)
{
    ::KillTimer(m_hWnd, kFollowedUpdaterTimer);
    ::CloseHandle(m_followedUpdater);
    m_followedUpdater = nullptr;
    if (CUpdateInfoListItemUI* row = UpdateRow(m_followedRow)) ShowRunStep(*row, result, 0);
    m_followedRow = -1;
    ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
}
