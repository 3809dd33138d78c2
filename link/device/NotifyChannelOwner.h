#pragma once

#include <string>

// The consumer interface handed to a page's notification channel: its device
// path and the channel type, the device kind of that interface (mouse 2 cable,
// 6 receiver; keyboard 1 cable, 9 receiver; mouse pads and headsets use the
// path alone).
struct ChannelPath {
    std::wstring path;
    int type = 0;
};

// The notification-channel operations of a device page. The device classes
// that listen to their device implement it; the main window opens and closes
// consumer interfaces through it as they come and go.
class INotifyChannelOwner {
public:
    virtual ~INotifyChannelOwner() = default;
    virtual void OpenNotifyChannel(const ChannelPath& channel) = 0;
    virtual void ReopenNotifyChannel(const ChannelPath& channel) = 0;
    virtual void CloseNotifyChannel(int type) = 0;
};
