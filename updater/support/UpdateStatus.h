// The status broadcast: Kestro follows an update by the registered message UWM_UPDATE_STATUS, posted to all
// top-level windows, with an UpdateStatusCode in wParam.
#pragma once

// Name the message is registered under (also the text of string resource 101).
constexpr const wchar_t* kUpdateStatusMessageName = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";

enum UpdateStatusCode : unsigned {
    UPDATE_STATUS_FINISHED = 1,     // the payload reached 100 %, after a 2000 ms pause; lParam 0
    UPDATE_STATUS_NO_DEVICE = 2,    // the device search found no path; lParam 0
    UPDATE_STATUS_STEP_FAILED = 3,  // a step of the sequence failed; lParam 0
    UPDATE_STATUS_PROGRESS = 4,     // lParam the percent
    UPDATE_STATUS_ENDED = 5,        // the run that opened the device ended, 10 s after closing; lParam 0
};
