// Fires a device tab's timer as the window would: again each time it awaits the device's answer (a read handed
// to the channel's worker, not yet taken), until the read is taken, and until the light frames it handed over
// have reached the device.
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
    for (int run = 0; run < 100; ++run) {
        if (!page->CommandChannel().WaitForWorker(30000)) {
            ADD_FAILURE() << "the worker did not finish timer " << timerId << "'s read within 30 s";
            return;
        }
        if (!tab.AwaitsDeviceAnswer(timerId)) return;
        tab.OnDeviceTimer(timerId);
    }
    ADD_FAILURE() << "timer " << timerId << " still awaits the device after 100 runs";
}
