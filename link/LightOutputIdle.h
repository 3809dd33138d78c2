// Whether the LED values a device page's light thread computes are used at all: the thread marks its
// channel while it waits because nothing uses them (no picture shown, nothing streamed to the device), and
// the device tab then runs its frame timer slowly and sends no frame. Any thread.
#pragma once

#include <map>
#include <mutex>

class DeviceCommandChannel;

namespace LightOutputIdle {

namespace detail {
inline std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}
inline std::map<const DeviceCommandChannel*, bool>& Marks()
{
    static std::map<const DeviceCommandChannel*, bool> marks;
    return marks;
}
}  // namespace detail

inline void Mark(const DeviceCommandChannel& channel, bool idle)
{
    std::lock_guard<std::mutex> hold(detail::Lock());
    if (idle) {
        detail::Marks()[&channel] = true;
    } else {
        detail::Marks().erase(&channel);
    }
}

inline bool IsIdle(const DeviceCommandChannel& channel)
{
    std::lock_guard<std::mutex> hold(detail::Lock());
    return detail::Marks().count(&channel) != 0;
}

}  // namespace LightOutputIdle
