// The send of a key table a page built for its device, the keyboard's and the mouse's alike.
#pragma once

#include "devices/ConfiguredWrite.h"
#include "link/DeviceCommand.h"
#include "link/DeviceCommandChannel.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Reads the device information the device expects before a key table (a device that does not answer it is not
// asked for more), then writes the first size bytes of image to the bank in one configuration. reachable() is
// asked before each step. The returned send gives 1 when the device took the table, 0 otherwise; the channel
// outlives it.
inline std::function<int()> KeyTableSend(DeviceCommandChannel& channel, std::vector<uint8_t> image, uint16_t size,
                                         uint32_t bank, std::function<bool()> reachable)
{
    DeviceCommandChannel* target = &channel;
    return [target, image = std::move(image), size, bank, reachable = std::move(reachable)] {
        DeviceCommandChannel& channel = *target;
        if (!reachable()) return 0;
        uint8_t info[kDeviceInfoBlockSize] = {};
        if (channel.ReadDeviceInfo(info) != kCommandSuccess) return 0;
        if (!channel.SetTransferSize(size)) return 0;
        return WriteInConfiguration(channel, reachable, [&] { return channel.WriteKeyAssignments(image.data(), bank); })
                   ? 1
                   : 0;
    };
}
