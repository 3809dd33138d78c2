// What a rubber-band selection on a device picture covers, LED by LED.
#pragma once

#include "duilib/UIlib.h"

#include <vector>

struct LedSelection {
    // One flag per LED of the page: 1 when a "light_<n>" button (by name or by user data) is band-selected
    // or hidden, 0 otherwise.
    std::vector<int> flags;
    bool anyBandSelected = false;

    bool AllMarked() const
    {
        for (int flag : flags)
            if (flag != 1) return false;
        return true;
    }
};

// Reads the direct children of container whose class is "DeviceKeyButton".
LedSelection ReadLedSelection(DuiLib::CControlUI* container, int ledCount);
