/*
 * Draws from the replaceable source when one is set, turning out-of-range values into 0, and
 * otherwise from a generator seeded once per thread.
 */
#include "devices/lighting/LightRandom.h"

#include <windows.h>

#include <random>

int LightRandom::Next(int limit) const
{
    if (limit <= 1) return 0;
    if (m_source) {
        const int value = m_source(limit);
        return value >= 0 && value < limit ? value : 0;
    }
    thread_local std::minstd_rand generator(::GetTickCount() ^ ::GetCurrentThreadId());
    return static_cast<int>(generator() % static_cast<unsigned>(limit));
}
