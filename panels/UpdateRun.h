// One firmware update run: the updater copy Kestro starts, the status messages it broadcasts, and what the
// window that asked for the update learns of it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "sharedmessages/UpdateStatus.h"

// The registered number of the updater's status message; 0 when it could not be registered.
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

// Hears each step of a run: the state, and while running the percent done.
using UpdateStepObserver = std::function<void(UpdateRunState state, int percent)>;

// What the opener of an update window learns of the run: each step while the window is open and, when the
// window closes while the updater still runs, each further step to the run's end (the main window follows
// it on). The opener holds the observer; once it lets it go, the run's result is told to the user instead.
struct UpdateRunFollow {
    std::weak_ptr<UpdateStepObserver> observer;

    // Tells the observer a step, when it still listens; false when it no longer does.
    bool Step(UpdateRunState state, int percent) const;
};
