#pragma once

#include "sim/ScopedBus.h"

#include <string>

// The path of the command interface (usage page 0xFF1C) of a simulated
// cable or receiver.
inline std::wstring CommandInterfacePath(const std::shared_ptr<sim::SimDevice>& device)
{
    for (const sim::InterfaceSpec& spec : device->interfaces()) {
        if (spec.layout.usagePage == 0xFF1C)
            return spec.path;
    }
    return std::wstring();
}
