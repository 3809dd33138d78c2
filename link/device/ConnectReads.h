// Which of its device's blocks a page has read in the present connect of its command channel. A mark holds
// only for the connect it was made in: after an unplug, a link switch or a new connect every block counts as
// unread until it is read again. A page writes a block, or saves values taken from it, only while it is read,
// so that nothing of a failed read or of an earlier connect reaches the device or the profile.
#pragma once

#include "link/DeviceCommandChannel.h"

#include <cstdint>

enum class DeviceBlock {
    DeviceInformation,  // the information block, with the key-slot count and the macro area's size
    SettingsBlock,      // the on-board profile's settings block
    KeyLayout,          // key codes, key-LED map and key functions
    Count
};

class ConnectReads {
public:
    explicit ConnectReads(const DeviceCommandChannel& channel) : m_channel(channel) {}

    void MarkRead(DeviceBlock block) { m_readIn[Index(block)] = m_channel.ConnectNumber(); }
    void MarkUnread(DeviceBlock block) { m_readIn[Index(block)] = kNever; }
    bool WasRead(DeviceBlock block) const
    {
        const uint32_t readIn = m_readIn[Index(block)];
        return readIn != kNever && readIn == m_channel.ConnectNumber() && m_channel.IsConnected();
    }

private:
    // Connect numbers start at 1: the channel counts its first open as connect 1.
    static constexpr uint32_t kNever = 0;
    static int Index(DeviceBlock block) { return static_cast<int>(block); }

    const DeviceCommandChannel& m_channel;
    uint32_t m_readIn[static_cast<int>(DeviceBlock::Count)] = {};
};
