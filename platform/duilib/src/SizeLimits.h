// A length kept within a control's minimum and maximum; a maximum of 0 means no upper limit.
#pragma once

namespace DuiLib {
namespace detail {

inline int ClampToLimits(int v, int lo, int hi)
{
    if (v < lo) v = lo;
    if (hi > 0 && v > hi) v = hi;
    return v;
}

} // namespace detail
} // namespace DuiLib
