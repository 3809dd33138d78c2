#include "panels/FollowedUpdateRun.h"

FollowedUpdateRun::~FollowedUpdateRun()
{
    if (m_updater != nullptr) ::CloseHandle(m_updater);
}

void FollowedUpdateRun::Follow(HANDLE updater, UpdateRunFollow opener)
{
    if (m_updater != nullptr) ::CloseHandle(m_updater);
    m_updater = updater;
    m_opener = std::move(opener);
}

std::optional<FollowedUpdateRun::End> FollowedUpdateRun::OnStatus(WPARAM code, LPARAM value)
{
    // Any program can post the status message: it counts only while a run is followed.
    if (!Running() || !IsUpdateStatusCode(code)) return std::nullopt;
    const UpdateRunState state = RunStateAfterStatus(code);
    if (state != UpdateRunState::Running) return Finish(state);
    if (code == UPDATE_STATUS_PROGRESS && value >= 0 && value <= 100)
        m_opener.Step(UpdateRunState::Running, static_cast<int>(value));
    return std::nullopt;
}

std::optional<FollowedUpdateRun::End> FollowedUpdateRun::CheckUpdaterEnded()
{
    if (!Running() || ::WaitForSingleObject(m_updater, 0) == WAIT_TIMEOUT) return std::nullopt;
    return Finish(UpdateRunState::Failed);
}

FollowedUpdateRun::End FollowedUpdateRun::Finish(UpdateRunState result)
{
    ::CloseHandle(m_updater);
    m_updater = nullptr;
    const UpdateRunFollow opener = std::move(m_opener);
    m_opener = UpdateRunFollow{};
    // The run is over before the opener hears it: what it does on hearing (the next update) finds none under way.
    return End{result, opener.Step(result, 0)};
}
