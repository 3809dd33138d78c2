// Band levels of the audio-capture helper turned into quietness: 0 for a level of 2000 (loud),
// 600 for silence. Louder bands than 2000 give negative values, which some music effects count
// as nearly silent.
#pragma once

#include <cstdint>

namespace MusicLevels {

// Band levels the music effects take: 0 (silence) up to kMaxLevel. Every level handed to a page is bounded
// on entry, so no effect's sums and products can overflow whatever the audio source sent.
constexpr int32_t kMaxLevel = 1000000;

inline int32_t BoundedLevel(int32_t level) { return level < 0 ? 0 : level > kMaxLevel ? kMaxLevel : level; }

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
