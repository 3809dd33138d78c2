// Splitting a component's firmware version word into the four numbers printed as "A.B.C.D".
#pragma once

#include <cstdint>

struct FirmwareVersionFields {
    uint32_t a;
    uint32_t b;
    uint32_t c;
    uint32_t d;
};

// The split depends on the engine mode: modes 0 and 1, mode 2, and every other mode use different bit fields.
FirmwareVersionFields DecodeFirmwareVersion(uint32_t versionWord, int engineMode);
