/*
 * Keeps a process-wide list of marks that tells the program's own messages from others. Send and
 * Post record a mark before the message leaves, and Admit looks for one with equal message, wParam
 * and lParam; the target window is not compared. One mutex guards the list, whichever thread
 * calls.
 */
#include "link/OwnMessages.h"

#include "link/PrivateMessages.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace OwnMessages {
namespace {

struct Mark {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted;

    bool Matches(UINT m, WPARAM w, LPARAM l) const { return message == m && wParam == w && lParam == l; }
};

// Posts whose window went away leave marks behind; keep only the newest ones.
constexpr size_t kMaxMarks = 256;

std::mutex& Lock()
{
    // Built on first use, so it is ready even for a call made while other static objects are still
    // being constructed.
    static std::mutex lock;
    return lock;
}

std::deque<Mark>& Marks()
{
    static std::deque<Mark> marks;
    return marks;
}

void AddMark(const Mark& mark)
{
    std::lock_guard<std::mutex> guard(Lock());
    auto& marks = Marks();
    // Only posted marks are dropped, because the Send behind a sent mark is still running. If all
    // are sent marks, the list grows past the limit.
    if (marks.size() >= kMaxMarks) {
        auto oldestPost = std::find_if(marks.begin(), marks.end(), [](const Mark& m) { return m.posted; });
        if (oldestPost != marks.end())
            marks.erase(oldestPost);
    }
    marks.push_back(mark);
}

void RemoveMark(const Mark& mark)
{
    std::lock_guard<std::mutex> guard(Lock());
    auto& marks = Marks();
    auto found = std::find_if(marks.begin(), marks.end(), [&](const Mark& m) {
        return m.posted == mark.posted && m.Matches(mark.message, mark.wParam, mark.lParam);
    });
    if (found != marks.end())
        marks.erase(found);
}

}  // namespace

LRESULT Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Mark mark{message, wParam, lParam, false};
    AddMark(mark);
    // The lock is not held here: the receiver may call Admit, which takes the same non-recursive
    // mutex.
    const LRESULT result = SendMessageW(target, message, wParam, lParam);
    RemoveMark(mark);
    return result;
}

bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Mark mark{message, wParam, lParam, true};
    // Marked before posting, since the receiving thread may handle the message before PostMessageW
    // returns.
    AddMark(mark);
    if (PostMessageW(target, message, wParam, lParam))
        return true;
    RemoveMark(mark);
    return false;
}

bool Admit(UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(Lock());
    auto& marks = Marks();
    auto found = std::find_if(marks.begin(), marks.end(),
                              [&](const Mark& m) { return m.Matches(message, wParam, lParam); });
    if (found == marks.end())
        return false;
    // Two equal posts leave two marks, and each admission uses up one.
    if (found->posted)
        marks.erase(found);
    return true;
}

bool IsGated(UINT message)
{
    return message == UIMSG_KEY_CAPTURE || message == UIMSG_DEVICE_ARRIVED || message == UIMSG_DEVICE_REMOVED ||
           message == UIMSG_DEVICE_PRESENCE;
}

}  // namespace OwnMessages
