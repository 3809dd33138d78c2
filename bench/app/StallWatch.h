// How long a program's window takes to answer: a thread sends it WM_NULL over and over and keeps the longest and
// the mean wait of each period.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace benchprogram {

// How the window answered WM_NULL over a period.
struct Answers {
    double worstSeconds = 0;  // a ping still waiting counts with its time so far
    double meanMs = 0;
};

// The times the window took to answer WM_NULL since the last Take().
class StallWatch {
public:
    explicit StallWatch(HWND window) : m_window(window), m_thread([this] { Run(); }) {}
    ~StallWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    StallWatch(const StallWatch&) = delete;
    StallWatch& operator=(const StallWatch&) = delete;

    // The answers since the last call; starts a new period.
    Answers Take()
    {
        const ULONGLONG pending = m_pingStarted.load();
        ULONGLONG longest = m_longestMs.exchange(0);
        if (pending != 0) longest = std::max(longest, GetTickCount64() - pending);
        const ULONGLONG total = m_totalMs.exchange(0);
        const ULONGLONG count = m_answers.exchange(0);
        return {longest / 1000.0, count != 0 ? static_cast<double>(total) / count : 0.0};
    }
    bool WindowGone() const { return m_gone.load(); }

private:
    void Run()
    {
        while (!m_stop) {
            const ULONGLONG started = GetTickCount64();
            m_pingStarted = started;
            DWORD_PTR ignored = 0;
            if (!SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored) && !IsWindow(m_window))
                m_gone = true;
            m_pingStarted = 0;
            const ULONGLONG took = GetTickCount64() - started;
            m_totalMs += took;
            ++m_answers;
            ULONGLONG longest = m_longestMs.load();
            while (took > longest && !m_longestMs.compare_exchange_weak(longest, took)) {
            }
            Sleep(10);
        }
    }

    HWND m_window;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gone{false};
    std::atomic<ULONGLONG> m_longestMs{0};
    std::atomic<ULONGLONG> m_totalMs{0};
    std::atomic<ULONGLONG> m_answers{0};
    std::atomic<ULONGLONG> m_pingStarted{0};
    std::thread m_thread;
};

// One line of a stall bench: the period's longest and mean answer beside the goal for the longest.
inline void ReportStalls(const char* what, const Answers& answers, double worstGoalMs)
{
    const double worstMs = answers.worstSeconds * 1000;
    std::printf("  %-58s worst %5.0f ms, mean %5.1f ms   (goal: at most %.0f ms)%s\n", what, worstMs,
                answers.meanMs, worstGoalMs, worstMs > worstGoalMs ? "  OVER" : "");
}

}  // namespace benchprogram
