// Band levels of the audio-capture helper turned into quietness: 0 for a level of 2000 (loud),
// 600 for silence. Louder bands than 2000 give negative values, which some music effects count
// as nearly silent.
#pragma once

#include <cstdint>

namespace MusicLevels {

inline int Quietness(int32_t level)
{
    return static_cast<int>(600 - static_cast<int64_t>(level) * 600 / 2000);
}

inline int QuietnessOrSilent(int32_t level)
{
    const int q = Quietness(level);
    return q < 0 ? 500 : q;
}

}  // namespace MusicLevels
