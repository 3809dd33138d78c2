/*
 * Registers the updater's status message, reads its codes as run states and passes steps to an
 * observer that may already be gone.
 */
#include "panels/UpdateRun.h"

#include "sharedmessages/SharedMessageNames.h"

UINT UpdateStatusMessage()
{
    static const UINT message = ::RegisterWindowMessageW(MessageNames::kUpdateStatus);
    return message;
}

UpdateRunState RunStateAfterStatus(WPARAM code)
{
    switch (code) {
    case UPDATE_STATUS_FINISHED: return UpdateRunState::Finished;
    case UPDATE_STATUS_NO_DEVICE:
    case UPDATE_STATUS_STEP_FAILED: return UpdateRunState::Failed;
    default: return UpdateRunState::Running;  // progress, the run's end (its process ending tells), others
    }
}

bool UpdateRunFollow::Step(UpdateRunState state, int percent) const
{
    // Held here, the observer outlives the call even when the call makes its owner let go.
    const std::shared_ptr<UpdateStepObserver> listening = observer.lock();
    if (!listening || !*listening) return false;
    (*listening)(state, percent);
    return true;
}
