#pragma once

#include <cstdint>

// What a device page needs of its battery indicator. The panel itself is a
// control of the configuration panels; the page only knows this much of it so
// that the device layer does not depend on the panels.
class IDevicePowerPanel {
public:
    virtual ~IDevicePowerPanel() = default;
    // Shows or hides the whole indicator (only devices with a battery show it).
    virtual void ShowPowerLayout(bool show) = 0;
    // The head of the device's status block: byte 0 level in percent, byte 1 charging.
    virtual void SetPowerReport(const uint8_t* bytes, unsigned length) = 0;
};
