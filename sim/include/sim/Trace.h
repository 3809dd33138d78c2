// The bus's record of all traffic: every open, write, input report, feature and output report
// request, plug and unplug, and notes from the devices.
#pragma once

#include <cstdint>
#include <string>

#include "hidseam/Bus.h"

namespace sim {

struct TraceEntry {
    uint64_t sequence = 0;     // increasing from 1, never reused
    double timeMs = 0;         // since the bus was created
    std::string device;        // device name
    int interfaceIndex = -1;   // index into the device's interfaces, -1 when not about one
    std::string event;         // "open", "close", "write", "input", "get-feature", "set-feature",
                               // "get-input", "set-output", "plug", "unplug", "note"
    hidseam::Bytes bytes;
    uint32_t error = 0;        // Win32 error of the request, 0 = success
    std::string text;          // notes, open access, ...
};

std::string formatTraceEntry(const TraceEntry& entry);

}  // namespace sim
