// The frame of every write of a settings, key or macro block: begin configuration, the write, end
// configuration. A step that fails ends the sequence, so a device that stopped answering is not asked again
// in the same write (each unanswered exchange costs its whole wait).
#pragma once

#include "link/CommandResult.h"
#include "link/DeviceCommandChannel.h"

#include <functional>

// True only when every step succeeded. reachable() is asked before each step (a receiver's link test).
inline bool WriteInConfiguration(DeviceCommandChannel& channel, const std::function<bool()>& reachable,
                                 const std::function<int()>& write)
{
    if (!reachable() || channel.BeginConfig() != kCommandSuccess) return false;
    if (!reachable() || write() != kCommandSuccess) return false;
    return reachable() && channel.EndConfig() == kCommandSuccess;
}
