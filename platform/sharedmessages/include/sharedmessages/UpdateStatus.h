// The updater's status broadcast, as the updater sends it and Kestro follows it: the registered message
// MessageNames::kUpdateStatus, posted to all top-level windows, with an UpdateStatusCode in wParam.
#pragma once

#include <cstdint>

enum UpdateStatusCode : unsigned {
    UPDATE_STATUS_FINISHED = 1,     // the payload reached 100 %, after a 2000 ms pause; lParam 0
    UPDATE_STATUS_NO_DEVICE = 2,    // the device search found no path; lParam 0
    UPDATE_STATUS_STEP_FAILED = 3,  // a step of the sequence failed; lParam 0
    UPDATE_STATUS_PROGRESS = 4,     // lParam the percent
    UPDATE_STATUS_ENDED = 5,        // the run that opened the device ended, 10 s after closing; lParam 0
};

// Any program can post the message: only these codes are the updater's.
constexpr bool IsUpdateStatusCode(std::uintptr_t code)
{
    return code >= UPDATE_STATUS_FINISHED && code <= UPDATE_STATUS_ENDED;
}
