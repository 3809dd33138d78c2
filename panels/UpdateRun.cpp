#include "panels/UpdateRun.h"

bool IsUpdateStatusCode(WPARAM code)
{
    return code >= UPDATE_STATUS_FINISHED && code <= UPDATE_STATUS_ENDED;
}

UINT UpdateStatusMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}");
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
