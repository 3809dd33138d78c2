/*
 * Formats a trace entry as one line of fields separated by spaces. Empty bytes become "-" to keep
 * their place, and the optional text comes last.
 */
#include "sim/Trace.h"

#include <cstdio>

namespace sim {

std::string formatTraceEntry(const TraceEntry& e)
{
    char head[160];
    snprintf(head, sizeof head, "%llu %.1f %s %d %s %u", static_cast<unsigned long long>(e.sequence), e.timeMs,
             e.device.c_str(), e.interfaceIndex, e.event.c_str(), e.error);
    std::string line = head;
    line += ' ';
    if (e.bytes.empty()) line += '-';
    static const char* hex = "0123456789ABCDEF";
    for (uint8_t b : e.bytes) {
        // High half first: 0x5A gives "5A".
        line += hex[b >> 4];
        line += hex[b & 15];
    }
    if (!e.text.empty()) {
        line += ' ';
        line += e.text;
    }
    return line;
}

}  // namespace sim
