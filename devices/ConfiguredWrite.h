// The frame of every write of a settings, key or macro block: begin configuration, the write, end
// configuration. A device that stopped answering is not asked again in the same write (each unanswered
// exchange costs its whole wait); one that answered, even with a refusal, has its configuration closed.
#pragma once

#include "link/CommandResult.h"
#include "link/DeviceCommandChannel.h"

#include <functional>

// True only when every step succeeded. reachable() is asked before each step (a receiver's link test). The
// whole write is one sequence: no frame of another thread comes between its begin and its end.
inline bool WriteInConfiguration(DeviceCommandChannel& channel, const std::function<bool()>& reachable,
                                 const std::function<int()>& write)
{
    const auto sequence = channel.SequenceLock();
    if (!reachable() || channel.BeginConfig() != kCommandSuccess) return false;
    if (!reachable()) return false;
    const int written = write();
    if (!DeviceAnswered(written) || !reachable()) return false;
    const bool ended = channel.EndConfig() == kCommandSuccess;
    return written == kCommandSuccess && ended;
}

// The same for a device on its own link: reachable while its channel is open.
inline bool WriteInConfiguration(DeviceCommandChannel& channel, const std::function<int()>& write)
{
    return WriteInConfiguration(channel, [&channel] { return channel.IsConnected(); }, write);
}
