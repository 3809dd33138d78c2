// A device page for the arrival tests: link test over its command channel, as the keyboard and mouse pages
// do, and a record of what the main window asks of its notification channel.
#pragma once

#include "link/device/NotifyChannelOwner.h"
#include "link/device/TolvarenUSBDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class TestDevicePage : public CTolvarenUSBDevice, public INotifyChannelOwner {
public:
    int connects = 0;
    // The connect reads the device's information block, as the keyboard and mouse pages do first.
    bool readsAtConnect = false;
    std::vector<std::wstring> notifyEvents;  // "open 2", "reopen 2", "close 6", ...

    // The read on the channel's worker; the connect counts once the whole read came.
    DeviceRead ReadForConnect() override
    {
        return {[this] {
                    uint8_t info[kDeviceInfoBlockSize] = {};
                    if (readsAtConnect) CommandChannel().ReadDeviceInfo(info);
                },
                [this] { ++connects; }};
    }
    void OnConnected() override { ReadAndApplyNow(ReadForConnect()); }
    int IsLinkOnline() override
    {
        DeviceCommandChannel& channel = CommandChannel();
        return channel.IsConnected() && channel.IsReceiverLink() && channel.QueryLink() ? 1 : 0;
    }

    void OpenNotifyChannel(const ChannelPath& channel) override
    {
        notifyEvents.push_back(L"open " + std::to_wstring(channel.type));
        SetNotifySide(channel.type, true);
    }
    void ReopenNotifyChannel(const ChannelPath& channel) override
    {
        notifyEvents.push_back(L"reopen " + std::to_wstring(channel.type));
        SetNotifySide(channel.type, true);
    }
    void CloseNotifyChannel(int type) override
    {
        notifyEvents.push_back(L"close " + std::to_wstring(type));
        SetNotifySide(type, false);
    }

private:
    void SetNotifySide(int type, bool open)
    {
        if (type == 6 || type == 9) {
            NotifyChannel().SetReceiverLink(open);
        } else {
            NotifyChannel().SetConnected(open);
        }
    }
};
