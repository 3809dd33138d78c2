// A device page that counts the slot calls the device tab makes.
#pragma once

#include "link/device/TolvarenUSBDevice.h"

class FakeDevicePage : public CTolvarenUSBDevice {
public:
    int connects = 0;
    int lightFrames = 0;
    int resyncs = 0;
    int spareA = 0;
    int spareB = 0;
    int powerQueries = 0;
    int linkTests = 0;
    bool online = true;

    void OnConnected() override { ++connects; }
    void SendLightFrame() override { ++lightFrames; }
    void OnResync() override { ++resyncs; }
    void OnSpareTimerA() override { ++spareA; }
    void OnSpareTimerB() override { ++spareB; }
    void QueryPowerStatus() override { ++powerQueries; }
    int IsLinkOnline() override
    {
        ++linkTests;
        return online ? 1 : 0;
    }

    // Cable (mode 1) or receiver (mode 2), open or closed.
    void Link(int mode, bool open)
    {
        CommandChannel().SetConnectionMode(mode);
        CommandChannel().SetConnected(open);
    }
};
