// Connect time of a keyboard page: from the keyboard plugged into the simulated bus until its page is
// filled (device read, profile loaded or created, settings block and key functions taken), and the
// number of exchanges that takes, on the cable and through the receiver.
#include "KeyboardBenchPage.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 10;

struct Figure {
    double milliseconds = 0;
    int exchanges = 0;
};

Figure ConnectOnce(bool receiver, bool profileCreated)
{
    sim::ScopedBus bus;
    // The main window creates its pages before any device arrives.
    CTolvarenKeyboardDevice page;
    keyboard_bench::PreparePage(page);
    if (profileCreated) keyboard_bench::DeleteProfile(page);

    const Clock::time_point start = Clock::now();
    auto keyboard = keyboard_bench::AddKeyboard(*bus);
    keyboard_bench::OpenKeyboard(page, keyboard, receiver);
    page.OnConnected();

    Figure figure;
    figure.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    for (const auto& entry : keyboard->counters().requests) figure.exchanges += entry.second;
    return figure;
}

struct Series {
    double median = 0;
    double best = 0;
    int exchanges = 0;
};

Series Measure(bool receiver, bool profileCreated)
{
    std::vector<double> times;
    Series series;
    for (int i = 0; i < kRounds; ++i) {
        const Figure figure = ConnectOnce(receiver, profileCreated);
        times.push_back(figure.milliseconds);
        series.exchanges = figure.exchanges;
    }
    std::sort(times.begin(), times.end());
    series.median = times[times.size() / 2];
    series.best = times.front();
    return series;
}

void Report(const char* link, bool receiver)
{
    for (bool profileCreated : {true, false}) {
        const Series series = Measure(receiver, profileCreated);
        std::printf("keyboard connect, %-8s %-16s median %7.1f ms, best %7.1f ms, %d exchanges\n", link,
                    profileCreated ? "profile created:" : "profile present:", series.median, series.best,
                    series.exchanges);
    }
}

}  // namespace

int main()
{
    CTolvarenKeyboardDevice probe;
    keyboard_bench::PreparePageOrSay(probe, "the pages connect");
    std::printf("plug to page filled, %d rounds each (after one unmeasured warm-up connect)\n", kRounds);
    ConnectOnce(false, true);
    Report("cable", false);
    Report("receiver", true);
    keyboard_bench::RemoveBenchFiles();
    return 0;
}
