/*
 * Keeps an owner window disabled while modal calls run over it, and holds back posted messages
 * until the thread has no call left. The count of calls and the mark of who disabled the owner are
 * window properties, so nested calls share them. The running count and the waiting posts are kept
 * per thread.
 */
#include "duilib/Core/ModalCall.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace DuiLib {

namespace {

// On the owner: how many calls run over it, and whether one of them disabled it.
const wchar_t kCallsOverOwner[] = L"DuiModalLoops";
const wchar_t kOwnerDisabledByCall[] = L"DuiModalDisabledOwner";

struct CallsOfThread {
    int running = 0;
    std::vector<std::pair<HWND, UINT>> postWhenNoneRuns;
};

CallsOfThread& ThisThread()
{
    thread_local CallsOfThread calls;
    return calls;
}

INT_PTR CallsOver(HWND owner)
{
    return reinterpret_cast<INT_PTR>(::GetPropW(owner, kCallsOverOwner));
}

// An owner that was already disabled gets no mark, so GiveOwnerBack leaves it disabled.
void DisableForCalls(HWND owner)
{
    // EnableWindow answers whether the window was disabled before.
    if (!::EnableWindow(owner, FALSE)) ::SetPropW(owner, kOwnerDisabledByCall, reinterpret_cast<HANDLE>(1));
}

}  // namespace

CModalCall::CModalCall(HWND owner)
{
    ++ThisThread().running;
    if (owner == NULL || !::IsWindow(owner)) return;
    m_owner = owner;
    ::SetPropW(owner, kCallsOverOwner, reinterpret_cast<HANDLE>(CallsOver(owner) + 1));
    DisableForCalls(owner);
}

CModalCall::~CModalCall()
{
    GiveOwnerBack();
    CallsOfThread& calls = ThisThread();
    if (--calls.running > 0) return;
    std::vector<std::pair<HWND, UINT>> posts;
    // Emptied before posting, so the list starts afresh for the next call.
    posts.swap(calls.postWhenNoneRuns);
    for (const auto& post : posts) ::PostMessageW(post.first, post.second, 0, 0);
}

void CModalCall::GiveOwnerBack()
{
    HWND owner = m_owner;
    // Cleared first, so the destructor does nothing more after an earlier call.
    m_owner = NULL;
    if (owner == NULL || !::IsWindow(owner)) return;
    // With two calls over one owner, the first to end leaves 1 and the owner disabled; the second
    // reaches 0 and enables it.
    const INT_PTR calls = CallsOver(owner) - 1;
    if (calls > 0) {
        ::SetPropW(owner, kCallsOverOwner, reinterpret_cast<HANDLE>(calls));
        return;
    }
    ::RemovePropW(owner, kCallsOverOwner);
    if (::RemovePropW(owner, kOwnerDisabledByCall) != NULL) ::EnableWindow(owner, TRUE);
}

bool CModalCall::AnyRuns()
{
    return ThisThread().running > 0;
}

void CModalCall::PostWhenNoneRuns(HWND window, UINT message)
{
    if (!AnyRuns()) {
        ::PostMessageW(window, message, 0, 0);
        return;
    }
    auto& posts = ThisThread().postWhenNoneRuns;
    const std::pair<HWND, UINT> post(window, message);
    // The same message for the same window waits once.
    if (std::find(posts.begin(), posts.end(), post) == posts.end()) posts.push_back(post);
}

// Disables a window that was enabled while calls run over it, and marks it so the last call
// enables it again.
bool CModalCall::KeepDisabledUnderCalls(HWND window)
{
    if (CallsOver(window) <= 0 || !::IsWindowEnabled(window)) return false;
    DisableForCalls(window);
    return true;
}

}  // namespace DuiLib
