// A device page that counts the slot calls the device tab makes.
#pragma once

#include "link/DeviceAction.h"
#include "link/device/TolvarenUSBDevice.h"

#include <atomic>
#include <map>
#include <string>

class FakeDevicePage : public CTolvarenUSBDevice {
public:
    int connects = 0;
    std::atomic<int> connectReads{0};  // on the channel's worker
    int lightFrames = 0;
    int resyncs = 0;
    int spareA = 0;
    int spareB = 0;
    int powerQueries = 0;
    int linkTests = 0;
    bool online = true;
    // The device leaves an exchange of the connect's read unanswered.
    bool connectUnanswered = false;
    // For each slot called, whether its last call ran as a timer's device action (DeviceAction.h).
    std::map<std::string, bool> timerPaced;

    // The connect's read, on the worker, leaves an exchange unanswered when told to; only a whole read is taken.
    DeviceRead ReadForConnect() override
    {
        return {[this] {
                    ++connectReads;
                    if (connectUnanswered) NoteUnansweredExchange();
                },
                [this] { OnConnected(); }};
    }
    void OnConnected() override { Count(connects, "OnConnected"); }
    void SendLightFrame() override { Count(lightFrames, "SendLightFrame"); }
    void OnResync() override { Count(resyncs, "OnResync"); }
    void OnSpareTimerA() override { Count(spareA, "OnSpareTimerA"); }
    void OnSpareTimerB() override { Count(spareB, "OnSpareTimerB"); }
    void QueryPowerStatus() override { Count(powerQueries, "QueryPowerStatus"); }
    int IsLinkOnline() override
    {
        Count(linkTests, "IsLinkOnline");
        return online ? 1 : 0;
    }

    // Cable (mode 1) or receiver (mode 2), open or closed.
    void Link(int mode, bool open)
    {
        CommandChannel().SetConnectionMode(mode);
        CommandChannel().SetConnected(open);
    }

private:
    void Count(int& calls, const char* slot)
    {
        ++calls;
        timerPaced[slot] = IsTimerDeviceAction();
    }
};
