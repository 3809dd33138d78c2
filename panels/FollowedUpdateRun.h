// An update whose update window closed while its updater still ran. The main window follows it on to its
// result: while it runs it is the update under way, and its steps reach the window that asked for it as long
// as that window still listens; a result nobody heard is left to the main window to tell.
#pragma once

#include "panels/UpdateRun.h"

#include <optional>

class FollowedUpdateRun {
public:
    FollowedUpdateRun() = default;
    FollowedUpdateRun(const FollowedUpdateRun&) = delete;
    FollowedUpdateRun& operator=(const FollowedUpdateRun&) = delete;
    ~FollowedUpdateRun();

    // Takes over the updater's process (closed here) and the opener's observer.
    void Follow(HANDLE updater, UpdateRunFollow opener);
    bool Running() const { return m_updater != nullptr; }

    // How the run ended: its result, and whether the opener heard it.
    struct End {
        UpdateRunState result;
        bool heard;
    };
    // One status message of the updater: progress goes on to the opener, a result ends the run.
    std::optional<End> OnStatus(WPARAM code, LPARAM value);
    // Looks whether the updater has ended. Its last status messages were posted before its process ended and
    // have been handled by now, so an updater that ended with the run still going did not update.
    std::optional<End> CheckUpdaterEnded();

private:
    End Finish(UpdateRunState result);

    HANDLE m_updater = nullptr;
    UpdateRunFollow m_opener;
};
