#include "link/DeviceAction.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_lastAction{0};
thread_local uint32_t t_currentAction = 0;

uint32_t NextAction()
{
    uint32_t action = ++g_lastAction;
    if (action == 0) action = ++g_lastAction;  // 0 means "no action"
    return action;
}

}  // namespace

DeviceActionScope::DeviceActionScope() : m_outer(t_currentAction)
{
    t_currentAction = NextAction();
}

DeviceActionScope::~DeviceActionScope()
{
    t_currentAction = m_outer;
}

uint32_t CurrentDeviceAction()
{
    return t_currentAction;
}
