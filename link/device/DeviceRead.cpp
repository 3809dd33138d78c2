#include "link/device/DeviceRead.h"

#include "link/DeviceAction.h"

bool ReadAndApplyNow(const DeviceRead& deviceRead)
{
    bool complete;
    {
        // An action of its own: a device that leaves one exchange unanswered is not asked the rest.
        DeviceActionScope action;
        if (deviceRead.read) deviceRead.read();
        complete = !CurrentActionWentUnanswered();
    }
    if (complete && deviceRead.apply) deviceRead.apply();
    return complete;
}
