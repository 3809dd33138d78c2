// What the firmware check knows of one link of a device (its cable or its receiver). It holds only while the
// link stays plugged in: a link that comes or goes starts again from nothing, so a version read before the
// device restarted, or from a link that is out, is never compared.
#pragma once

#include <cstdint>

struct LinkFirmware {
    // The HID version number the link's interface reported when opened; 0 while none was read since the link
    // was plugged in.
    uint16_t version = 0;
    // The user has been offered the link's update since it was plugged in.
    bool updateOffered = false;
};
