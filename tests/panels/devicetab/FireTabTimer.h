// Fires a device tab's timer as the window would: again each time its work waited for the device's answer,
// until the work is done, and until the light frames it handed over have reached the device.
#pragma once

#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"

#include <gtest/gtest.h>

inline void FireTabTimer(CDeviceOptionUI& tab, UINT timerId)
{
    tab.OnDeviceTimer(timerId);
    CTolvarenUSBDevice* page = tab.GetDevice();
    if (page == nullptr) return;
    // Bounded: a work that never ends would otherwise hang the test instead of failing it.
    for (int run = 0; run < 1000; ++run) {
        page->CommandChannel().WaitForWorker(30000);
        if (!tab.AwaitsDeviceAnswer(timerId)) return;
        tab.OnDeviceTimer(timerId);
    }
    ADD_FAILURE() << "timer " << timerId << " still waits for the device after 1000 runs";
}
