/*
 * Keeps the open action's number, pace and unanswered mark per thread. A scope saves the outer
 * values and restores them when it closes, so nested scopes must close in reverse order on their
 * own thread.
 */
#include "link/DeviceAction.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_lastAction{0};
thread_local uint32_t t_currentAction = 0;
thread_local DeviceActionPace t_currentPace = DeviceActionPace::User;
thread_local bool t_currentUnanswered = false;

uint32_t NextAction()
{
    uint32_t action = ++g_lastAction;
    // After 0xFFFFFFFF the counter wraps to 0, and the second increment gives 1.
    if (action == 0) action = ++g_lastAction;  // 0 means "no action"
    return action;
}

}  // namespace

DeviceActionScope::DeviceActionScope(DeviceActionPace pace)
    : m_outer(t_currentAction), m_outerPace(t_currentPace), m_outerUnanswered(t_currentUnanswered)
{
    t_currentAction = NextAction();
    t_currentPace = pace;
    t_currentUnanswered = false;
}

DeviceActionScope::~DeviceActionScope()
{
    t_currentAction = m_outer;
    t_currentPace = m_outerPace;
    // An inner action's mark ends here and never reaches the outer one.
    t_currentUnanswered = m_outerUnanswered;
}

uint32_t CurrentDeviceAction()
{
    return t_currentAction;
}

bool IsTimerDeviceAction()
{
    return t_currentAction != 0 && t_currentPace == DeviceActionPace::Timer;
}

void NoteUnansweredExchange()
{
    if (t_currentAction != 0) t_currentUnanswered = true;
}

bool CurrentActionWentUnanswered()
{
    return t_currentAction != 0 && t_currentUnanswered;
}
