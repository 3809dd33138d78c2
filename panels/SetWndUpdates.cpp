// CSetWnd: the update page's run. The devices of the ticked rows are updated one at a time through the main
// window's road to the update window, and each row shows how its update really stands: waiting, updating
// with the percent done, updated, or failed. A row whose update window closes before the update started is
// back to "Update available"; one whose window closes while the updater runs hears the rest of the run from
// the main window, which follows it on.
#include "panels/SetWnd.h"

#include "panels/UpdateInfoListItemUI.h"

namespace {

bool CanBeQueued(const CUpdateInfoListItemUI& row)
{
    const int state = row.GetState();
    return state == CUpdateInfoListItemUI::kNeedsUpdate || state == CUpdateInfoListItemUI::kNeedsUpdateToo ||
           state == CUpdateInfoListItemUI::kUpdateFailed;
}

bool IsResult(UpdateRunState state)
{
    return state == UpdateRunState::Finished || state == UpdateRunState::Failed;
}

}  // namespace

int CSetWnd::FindUpdateRow(const std::function<bool(CUpdateInfoListItemUI& row)>& found)
{
    for (int i = 0; m_pUpdateList != nullptr && i < m_pUpdateList->GetCount(); ++i)
        if (CUpdateInfoListItemUI* row = UpdateRow(i); row != nullptr && found(*row)) return i;
    return -1;
}

void CSetWnd::ForEachUpdateRow(const std::function<void(CUpdateInfoListItemUI& row)>& visit)
{
    FindUpdateRow([&visit](CUpdateInfoListItemUI& row) {
        visit(row);
        return false;
    });
}

void CSetWnd::QueueCheckedRows()
{
    ForEachUpdateRow([](CUpdateInfoListItemUI& row) {
        if (!CanBeQueued(row)) return;
        if (row.IsChecked())
            row.SetState(CUpdateInfoListItemUI::kWaitingForDownload);
        else
            row.SetCheckEnabled(false);
    });
}

bool CSetWnd::UpdatesRunning()
{
    return FindUpdateRow([](CUpdateInfoListItemUI& row) {
               return row.GetState() == CUpdateInfoListItemUI::kWaitingForDownload ||
                      row.GetState() == CUpdateInfoListItemUI::kUpdating;
           }) >= 0;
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
    if (m_runRow >= 0) return;  // one update at a time: the next waits for the end of this one
    const int index = FindUpdateRow(
        [](CUpdateInfoListItemUI& row) { return row.GetState() == CUpdateInfoListItemUI::kWaitingForDownload; });
    CUpdateInfoListItemUI* row = index >= 0 ? UpdateRow(index) : nullptr;
    if (row == nullptr) {
        // The run is over: the rows that still need an update can be ticked again.
        ForEachUpdateRow([](CUpdateInfoListItemUI& other) {
            if (CanBeQueued(other)) other.SetCheckEnabled(true);
        });
        ShowUpdateButton(AnyUpdateRowChecked());
        return;
    }
    const size_t item = static_cast<size_t>(index);
    if (!m_launchUpdate || item >= m_updateTargets.size()) {
        ShowRunStep(*row, UpdateRunState::Failed, 0);  // nothing here can update this row's device
        ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
        return;
    }
    m_runRow = index;
    m_runHandedOn = false;
    m_runObserver = std::make_shared<UpdateStepObserver>(
        [this, index](UpdateRunState state, int percent) { OnRunStep(index, state, percent); });
    // The update window is modal over this window; its run's steps reach the row as they come.
    const UpdateRunState state = m_launchUpdate(m_hWnd, m_updateTargets[item], UpdateRunFollow{m_runObserver});
    if (!::IsWindow(m_hWnd)) {
        m_runObserver.reset();  // gone meanwhile: a run still going is told to the user by the main window
        return;
    }
    if (state == UpdateRunState::Running) {
        m_runHandedOn = true;  // the main window follows the run on; its result comes as a step
        return;
    }
    OnRunStep(index, state, 0);
    m_runRow = -1;
    m_runObserver.reset();
    ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
}

void CSetWnd::OnRunStep(int rowIndex, UpdateRunState state, int percent)
{
    if (!::IsWindow(m_hWnd)) return;
    if (CUpdateInfoListItemUI* row = UpdateRow(rowIndex)) ShowRunStep(*row, state, percent);
    if (!m_runHandedOn || rowIndex != m_runRow || !IsResult(state)) return;
    m_runRow = -1;
    m_runHandedOn = false;
    m_runObserver.reset();  // the caller holds it until this call returns
    ::PostMessageW(m_hWnd, kRunNextUpdate, 0, 0);
}
