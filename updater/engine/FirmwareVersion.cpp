/*
 * Cuts a 32-bit version word into four numbers, using bit ranges chosen by the engine mode.
 */
#include "engine/FirmwareVersion.h"

namespace {
constexpr uint32_t Bits(uint32_t word, int first, int last)
{
    // A full 32-bit range needs its own mask, as shifting 1u by 32 is undefined.
    return (word >> first) & ((last - first >= 31) ? 0xFFFFFFFFu : ((1u << (last - first + 1)) - 1));
}
}  // namespace

FirmwareVersionFields DecodeFirmwareVersion(uint32_t word, int engineMode)
{
    if (engineMode == 0 || engineMode == 1)
        return { Bits(word, 0, 3), Bits(word, 4, 11), Bits(word, 12, 26), Bits(word, 27, 31) };
    if (engineMode == 2)
        return { Bits(word, 0, 3), Bits(word, 4, 11), Bits(word, 12, 20), Bits(word, 21, 31) };
    // Here 0x01020304 gives 1, 2, 3, 4.
    return { Bits(word, 24, 31), Bits(word, 16, 23), Bits(word, 8, 15), Bits(word, 0, 7) };
}
