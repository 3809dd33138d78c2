// One firmware update run: the updater copy Kestro starts, the status messages it broadcasts, and what the
// window that asked for the update learns of it while the update window follows it.
#pragma once

#include <windows.h>

#include <functional>

// The updater's status codes (wParam of UWM_UPDATE_STATUS).
enum UpdateStatusCode {
    UPDATE_STATUS_FINISHED = 1,     // the firmware reached 100 %
    UPDATE_STATUS_NO_DEVICE = 2,    // the updater found no matching device
    UPDATE_STATUS_STEP_FAILED = 3,  // a step of the update failed
    UPDATE_STATUS_PROGRESS = 4,     // lParam: percent
    UPDATE_STATUS_ENDED = 5,        // the updater's run is over
};
bool IsUpdateStatusCode(WPARAM code);
// The registered number of the updater's status message ("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"); 0 when
// it could not be registered.
UINT UpdateStatusMessage();

// The device an update is for: its model's updater copy, over the link the device is on.
struct FirmwareUpdateTarget {
    int modelIndex = -1;
    int cable = 0;  // non-zero: over the cable; 0: over the receiver
};

// How a run stands: not started (the update window closed first), the updater running, or its result. A copy
// that could not start, found no device, reported a failed step or ended without a result has failed.
enum class UpdateRunState { NotStarted, Running, Finished, Failed };

// Where a running update goes on a status code of its updater: a result, or still running.
UpdateRunState RunStateAfterStatus(WPARAM code);

// What the opener of an update window learns of the run.
struct UpdateRunFollow {
    // Each step while the window is open: the state, and while running the percent done.
    std::function<void(UpdateRunState state, int percent)> onStep;
    // When set: receives the updater's process when the window is closed while it still runs (null
    // otherwise); the opener follows the rest of the run and closes the handle.
    HANDLE* stillRunning = nullptr;
};
