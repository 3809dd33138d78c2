// A run followed on after its update window closed: the updater's statuses and its end decide the result,
// the opener hears the steps while it listens, and a result it no longer hears is handed back.
#include "panels/FollowedUpdateRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using Step = std::pair<UpdateRunState, int>;

// Each row gets a fresh run and observer, so no state carries over between rows; `heard` must
// match in order and count, so a step reported twice fails the row.
struct Case {
    const char* what;
    std::vector<std::pair<WPARAM, LPARAM>> statuses;
    bool updaterEnds;  // the updater's process ends after the statuses
    std::vector<Step> heard;
    std::optional<UpdateRunState> result;  // none: the run still goes on
};

TEST(FollowedUpdateRun, StatusesAndTheUpdatersEndDecideTheResult)
{
    // In the fourth row the handle's signal follows the ended status, yet only one failed step may
    // be heard, with percent 0. In the last row the codes 0 and 6 and the percents 101 and -1 must
    // leave no trace: nothing heard and the run still going.
    const Case cases[] = {
        {"progress, then finished", {{UPDATE_STATUS_PROGRESS, 60}, {UPDATE_STATUS_FINISHED, 0}}, false,
         {{UpdateRunState::Running, 60}, {UpdateRunState::Finished, 0}}, UpdateRunState::Finished},
        {"a step failed", {{UPDATE_STATUS_STEP_FAILED, 0}}, false, {{UpdateRunState::Failed, 0}},
         UpdateRunState::Failed},
        {"no device", {{UPDATE_STATUS_NO_DEVICE, 0}}, false, {{UpdateRunState::Failed, 0}}, UpdateRunState::Failed},
        {"the updater ended without a result", {{UPDATE_STATUS_PROGRESS, 60}, {UPDATE_STATUS_ENDED, 0}}, true,
         {{UpdateRunState::Running, 60}, {UpdateRunState::Failed, 0}}, UpdateRunState::Failed},
        {"codes and percents the updater never sends", {{0, 0}, {6, 0}, {UPDATE_STATUS_PROGRESS, 101},
         {UPDATE_STATUS_PROGRESS, -1}}, false, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A manual-reset event plays the updater's process handle: like a process that has exited,
        // it stays signalled once set, however often it is waited on.
        HANDLE updater = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE followed = nullptr;
        // The run gets its own duplicate, so the test can still signal and close `updater`
        // whatever the run does with its handle.
        DuplicateHandle(GetCurrentProcess(), updater, GetCurrentProcess(), &followed, 0, FALSE, DUPLICATE_SAME_ACCESS);
        std::vector<Step> heard;
        auto observer = std::make_shared<UpdateStepObserver>(
            [&heard](UpdateRunState state, int percent) { heard.emplace_back(state, percent); });
        FollowedUpdateRun run;
        run.Follow(followed, UpdateRunFollow{observer});

        std::optional<FollowedUpdateRun::End> end;
        // `end` keeps the last result returned; a later status that returns none doesn't clear it.
        for (const auto& status : c.statuses)
            if (const auto ended = run.OnStatus(status.first, status.second)) end = ended;
        EXPECT_FALSE(run.CheckUpdaterEnded()) << "the updater still runs";
        if (c.updaterEnds) {
            SetEvent(updater);
            // This overwrites whatever the statuses gave, so in such a row the result has to come
            // from the signalled handle.
            end = run.CheckUpdaterEnded();
        }
        EXPECT_EQ(c.heard, heard);
        // Both optionals are dereferenced below, so a mismatch must stop here; the ASSERT leaves
        // the whole test, not just this row.
        ASSERT_EQ(c.result.has_value(), end.has_value());
        EXPECT_EQ(c.result.has_value(), !run.Running()) << "a run with its result is over";
        if (end) {
            EXPECT_EQ(*c.result, end->result);
            EXPECT_TRUE(end->heard);
            EXPECT_FALSE(run.OnStatus(UPDATE_STATUS_FINISHED, 0)) << "a status after the end is nobody's";
        }
        CloseHandle(updater);
    }
}

TEST(FollowedUpdateRun, AResultTheOpenerNoLongerHearsIsHandedBack)
{
    HANDLE updater = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto observer = std::make_shared<UpdateStepObserver>([](UpdateRunState, int) {});
    FollowedUpdateRun run;
    // The test holds the only named reference to the observer. `heard` can be false after the
    // reset only if following the run doesn't keep the observer alive.
    run.Follow(updater, UpdateRunFollow{observer});
    observer.reset();  // the settings window that asked for the update has closed
    EXPECT_TRUE(run.Running()) << "the run goes on without its opener";
    const auto end = run.OnStatus(UPDATE_STATUS_FINISHED, 0);
    ASSERT_TRUE(end);
    EXPECT_EQ(UpdateRunState::Finished, end->result);
    EXPECT_FALSE(end->heard) << "nobody heard the result: the main window tells the user";
}

}  // namespace
