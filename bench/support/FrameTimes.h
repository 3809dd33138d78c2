// Frame times as the benchmarks report them. The machine the benchmarks run on is shared: one frame that the
// scheduler interrupts can cost ten times a typical one and moves a mean by a tenth of a millisecond. The
// median is what a frame typically costs; the 90th percentile shows how far the slow ones go; the mean is
// printed beside them so that nothing is hidden.
#pragma once

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace bench {

struct FrameTimes {
    double median = 0;
    double p90 = 0;
    double mean = 0;
};

inline FrameTimes FrameTimesOf(std::vector<double> ms)
{
    FrameTimes times;
    if (ms.empty()) return times;
    std::sort(ms.begin(), ms.end());
    times.median = ms[ms.size() / 2];
    times.p90 = ms[ms.size() * 9 / 10];
    times.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    return times;
}

// "   1.23 ms   (goal: at most 2 ms; 90th percentile 1.50, mean 1.31)" after the caller's label.
inline void PrintFrameTimes(const FrameTimes& times, double goalMs)
{
    printf("%8.2f ms   (goal: at most %g ms; 90th percentile %.2f, mean %.2f)\n", times.median, goalMs, times.p90,
           times.mean);
}

}  // namespace bench
