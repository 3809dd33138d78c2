// The light thread: passes while connected and while someone uses the LED values, idles otherwise, and a
// stop that waits for the thread to end on its own.
#include "LightingTestPage.h"

#include "devices/lighting/LightOutputUse.h"
#include "devices/lighting/LightThread.h"
#include "devices/lighting/PageLighting.h"
#include "link/CriticalSection.h"
#include "link/LightOutputIdle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// A stop with no thread to end (none started yet, or the last one stopped already) leaves nothing behind that
// keeps a later start from running passes; a stopped thread runs no pass.
TEST(LightThreadTest, StopWithoutAThreadLeavesTheNextStartRunning)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    LightThread thread(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<int> passes{0};
    const LightThread::Pass count = [&](uint32_t&) { ++passes; };
    thread.Stop();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());

    ASSERT_TRUE(thread.Start(count));
    WaitFor([&] { return passes.load() > 5; }, 2000);
    EXPECT_GT(passes.load(), 5);
    thread.Stop();
    const int stopped = passes.load();
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(stopped, passes.load());

    ASSERT_TRUE(thread.Start(count));
    EXPECT_TRUE(thread.IsRunning());
    WaitFor([&] { return passes.load() > stopped + 5; }, 2000);
    EXPECT_GT(passes.load(), stopped + 5);
    thread.Stop();
}

TEST(LightThreadTest, PassesRunOnlyWhileConnectedAndNotPaused)
{
    DeviceCommandChannel channel;
    LightThread thread(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<int> passes{0};
    ASSERT_TRUE(thread.Start([&](uint32_t&) { ++passes; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(0, passes.load());  // not connected

    channel.SetConnected(true);
    WaitFor([&] { return passes.load() > 5; }, 2000);
    EXPECT_GT(passes.load(), 5);

    channel.SetSyncLighting(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int paused = passes.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(paused, passes.load());

    channel.SetSyncLighting(false);
    WaitFor([&] { return passes.load() > paused; }, 2000);
    EXPECT_GT(passes.load(), paused);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
}

TEST(LightThreadTest, TicksFollowTheMillisecondClockOrThePasses)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    std::atomic<DWORD> now{1000};
    LightThread ticked(channel, LightThread::Clock::Ticks, L"test\n");
    ticked.SetTickSource([&] { return now.load(); });
    std::atomic<uint32_t> lastTicks{0};
    std::atomic<int> passes{0};
    ticked.Start([&](uint32_t& ticks) {
        lastTicks = ticks;
        ++passes;
    });
    WaitFor([&] { return passes.load() > 10; }, 2000);
    EXPECT_EQ(0u, lastTicks.load());  // the clock stands still
    now += 5;
    WaitFor([&] { return lastTicks.load() == 1; }, 2000);
    EXPECT_EQ(1u, lastTicks.load());
    ticked.Stop();

    LightThread counted(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<uint32_t> highest{0};
    std::atomic<int> counts{0};
    counted.Start([&](uint32_t& ticks) {
        if (ticks > highest.load()) highest = ticks;
        if (ticks >= 3) ticks = 0;  // an effect with threshold 3
        ++counts;
    });
    WaitFor([&] { return counts.load() > 20; }, 2000);
    counted.Stop();
    EXPECT_EQ(3u, highest.load());
}

TEST(LightThreadTest, StopWaitsForAPassHoldingUpOnALockInsteadOfKillingIt)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    CriticalSection sequenceLock;
    std::atomic<bool> entered{false};
    std::atomic<bool> finished{false};
    LightThread thread(channel, LightThread::Clock::Passes, L"test\n");

    // The UI thread holds the lock for longer than any time-out of old, as while it replaces a list.
    std::atomic<bool> held{false};
    std::thread holder([&] {
        std::lock_guard<CriticalSection> lock(sequenceLock);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    });
    WaitFor([&] { return held.load(); }, 2000);
    thread.Start([&](uint32_t&) {
        entered = true;
        std::lock_guard<CriticalSection> lock(sequenceLock);
        finished = true;
    });
    WaitFor([&] { return entered.load(); }, 2000);
    ASSERT_TRUE(entered.load());
    const auto started = Clock::now();
    thread.Stop();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    holder.join();
    EXPECT_TRUE(finished.load());  // the pass ran to its end
    EXPECT_GE(waited, 1000);
    EXPECT_FALSE(thread.IsRunning());
    // The lock is free again: a killed thread would have left it held.
    EXPECT_TRUE(sequenceLock.try_lock());
    sequenceLock.unlock();
}

TEST(LightThreadTest, WhileNothingUsesTheLedsTheThreadWaitsAndTheEffectResumesWhereItStood)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    LightThread thread(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<bool> unused{true};
    thread.SetIdleTest([&] { return unused.load(); });
    std::atomic<int> passes{0};
    std::atomic<uint32_t> lastTicks{0};
    ASSERT_TRUE(thread.Start([&](uint32_t& ticks) {
        lastTicks = ticks;
        ++passes;
    }));
    WaitFor([&] { return thread.IdleWaitCount() >= 2; }, 3000);
    ASSERT_GE(thread.IdleWaitCount(), 2u);
    const int idlePasses = passes.load();
    const uint32_t idleTicks = lastTicks.load();
    WaitFor([&] { return thread.IdleWaitCount() >= 4; }, 3000);
    EXPECT_EQ(idlePasses, passes.load());  // no pass while idle
    EXPECT_TRUE(LightOutputIdle::IsIdle(channel));  // the device tab sends no frame meanwhile

    // A wake ends the wait at once; the passes go on counting from where they stood.
    unused = false;
    thread.Wake();
    WaitFor([&] { return passes.load() > idlePasses + 5; }, 3000);
    EXPECT_GT(passes.load(), idlePasses + 5);
    EXPECT_GT(lastTicks.load(), idleTicks);
    EXPECT_FALSE(LightOutputIdle::IsIdle(channel));

    // Idle again, and a stop still ends the thread in its wait.
    unused = true;
    const uint32_t waits = thread.IdleWaitCount();
    WaitFor([&] { return thread.IdleWaitCount() > waits; }, 3000);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(LightOutputIdle::IsIdle(channel));  // a thread stopped in its wait leaves no mark
}

// The main window shown again wakes every idle thread, even one whose idle test has not changed yet.
TEST(LightThreadTest, WakeAllEndsTheIdleWaitOfEveryThread)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    LightThread first(channel, LightThread::Clock::Passes, L"test\n");
    LightThread second(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<int> passes[2] = {{0}, {0}};
    LightThread* threads[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        threads[i]->SetIdleTest([] { return true; });
        ASSERT_TRUE(threads[i]->Start([&passes, i](uint32_t&) { ++passes[i]; }));
    }
    WaitFor([&] { return first.IdleWaitCount() >= 2 && second.IdleWaitCount() >= 2; }, 3000);
    ASSERT_GE(first.IdleWaitCount(), 2u);
    ASSERT_GE(second.IdleWaitCount(), 2u);
    const int idle[2] = {passes[0].load(), passes[1].load()};

    LightThread::WakeAll();
    WaitFor([&] { return passes[0].load() > idle[0] && passes[1].load() > idle[1]; }, 3000);
    EXPECT_GT(passes[0].load(), idle[0]);
    EXPECT_GT(passes[1].load(), idle[1]);
}

TEST(LightThreadTest, SecondStartReplacesTheRunningThread)
{
    DeviceCommandChannel channel;
    channel.SetConnected(true);
    LightThread thread(channel, LightThread::Clock::Passes, L"test\n");
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    thread.Start([&](uint32_t&) { ++first; });
    WaitFor([&] { return first.load() > 0; }, 2000);
    thread.Start([&](uint32_t&) { ++second; });
    const int firstAtRestart = first.load();
    WaitFor([&] { return second.load() > 5; }, 2000);
    EXPECT_EQ(firstAtRestart, first.load());
    EXPECT_GT(second.load(), 5);
}

}  // namespace

namespace {

TEST(PageLightingTest, ThreadStepsThePagesEffectUntilThePageLightingGoes)
{
    LightingTestPage page(170);
    page.CommandChannel().SetConnected(true);
    page.SetMode(30, 1);  // threshold 0: every pass
    page.SetColour(0, 0, 0, false, 4);
    {
        KeyboardPageLighting lighting(page, page.lightState);
        const int colour[6] = {10, 20, 30, 0, 0, 0};
        lighting.engine.OnAudioData(colour, 6);
        ASSERT_TRUE(lighting.StartLightThread());
        WaitFor([&] { return page.GetLedValue(169) != 0; }, 2000);
        EXPECT_EQ(MakeLedValue(10, 20, 30, 255), page.GetLedValue(169));
        EXPECT_TRUE(lighting.IsLightThreadRunning());
    }
    page.SetLedValue(169, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(0u, page.GetLedValue(169));  // no thread is left painting
}

// A top-level window standing in for the main window: hidden until shown.
class MainWindowStandIn {
public:
    MainWindowStandIn()
        : m_window(::CreateWindowExW(0, L"STATIC", L"main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                     nullptr, nullptr))
    {
    }
    ~MainWindowStandIn() { ::DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }

private:
    HWND m_window;
};

TEST(PageLightingTest, ThePictureCountsAsShownOnlyOnAVisibleWindowThatIsNotMinimised)
{
    LightingTestPage page(15);
    EXPECT_TRUE(LightOutputUse::PictureShown(page));  // no window to ask
    const HWND messageOnly = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    page.SetMainWindow(messageOnly);
    EXPECT_TRUE(LightOutputUse::PictureShown(page));  // a message-only window shows no picture to judge by
    ::DestroyWindow(messageOnly);
    MainWindowStandIn window;
    page.SetMainWindow(window.Handle());
    EXPECT_FALSE(LightOutputUse::PictureShown(page));
    ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(LightOutputUse::PictureShown(page));
    ::ShowWindow(window.Handle(), SW_MINIMIZE);
    EXPECT_FALSE(LightOutputUse::PictureShown(page));
}

TEST(PageLightingTest, DeviceRunModesStreamNothingAndSoftwareFramesStream)
{
    LightingTestPage page(170);
    const struct {
        uint8_t mode;
        bool keyboardStreams;
        bool mouseStreams;
    } cases[] = {{6, false, false}, {11, false, true}, {19, false, false}, {29, true, false}, {30, true, false}};
    for (const auto& c : cases) {
        page.SetMode(c.mode);
        EXPECT_EQ(c.keyboardStreams, LightOutputUse::KeyboardStreams(page)) << int(c.mode);
        EXPECT_EQ(c.mouseStreams, LightOutputUse::MouseStreams(page)) << int(c.mode);
    }
}

// Whether the keyboard's thread idles, by what shows its page and what its mode sends the keyboard. A thread
// that runs keeps passing after the idle test was asked twice (300 passes take at least 300 ms: three looks).
TEST(PageLightingTest, KeyboardThreadIdlesOnlyWhileNeitherThePictureNorTheKeyboardUsesItsLeds)
{
    constexpr uint32_t kPassesPastThreeLooks = 300;
    const struct {
        const char* name;
        bool windowShown;
        bool pageCurrent;
        int functionPage;  // the keys show their LEDs' colours on page 1 only
        uint8_t mode;
        bool idles;
    } cases[] = {
        {"light page of the current page on a shown window", true, true, 1, 6, false},
        {"key page of the current page on a shown window, the keyboard runs its effect", true, true, 2, 6, true},
        {"key page of the current page on a shown window, frames streamed to the keyboard", true, true, 2, 30, false},
        {"page not current, the keyboard runs its effect", true, false, 1, 6, true},
        {"page not current, frames streamed to the keyboard", true, false, 1, 30, false},
        {"hidden window, the keyboard runs its effect", false, true, 1, 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LightingTestPage page(170);
        MainWindowStandIn window;
        if (c.windowShown) ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
        page.SetMainWindow(window.Handle());
        page.SetVisible(c.pageCurrent);
        page.m_functionPage = c.functionPage;
        page.CommandChannel().SetConnected(true);
        page.SetMode(c.mode, 1);
        KeyboardPageLighting lighting(page, page.lightState);
        ASSERT_TRUE(lighting.StartLightThread());
        if (c.idles) {
            WaitFor([&] { return lighting.LightThreadIdleWaits() >= 2; }, 3000);
            EXPECT_GE(lighting.LightThreadIdleWaits(), 2u);
            EXPECT_TRUE(LightOutputIdle::IsIdle(page.CommandChannel()));
        } else {
            WaitFor([&] { return lighting.LightThreadPasses() >= kPassesPastThreeLooks; }, 5000);
            EXPECT_GE(lighting.LightThreadPasses(), kPassesPastThreeLooks);
            EXPECT_EQ(0u, lighting.LightThreadIdleWaits());
        }
    }
}

// A page that becomes the current one shows its LEDs again: its idle thread is woken and its effect goes on
// from where it stood.
TEST(PageLightingTest, IdleThreadOfAPageThatBecomesCurrentRunsAgain)
{
    LightingTestPage page(170);
    MainWindowStandIn window;
    ::ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    page.SetMainWindow(window.Handle());
    page.SetVisible(false);
    page.CommandChannel().SetConnected(true);
    page.SetMode(6, 1);
    KeyboardPageLighting lighting(page, page.lightState);
    ASSERT_TRUE(lighting.StartLightThread());
    WaitFor([&] { return lighting.LightThreadIdleWaits() >= 2; }, 3000);
    ASSERT_GE(lighting.LightThreadIdleWaits(), 2u);
    const uint32_t idlePasses = lighting.LightThreadPasses();

    page.SetVisible(true);
    WaitFor([&] { return lighting.LightThreadPasses() > idlePasses + 5; }, 3000);
    EXPECT_GT(lighting.LightThreadPasses(), idlePasses + 5);
    EXPECT_FALSE(LightOutputIdle::IsIdle(page.CommandChannel()));
}

TEST(PageLightingTest, KeyboardThreadIdlesBehindAHiddenWindowUntilItsFramesAreSent)
{
    LightingTestPage page(170);
    MainWindowStandIn window;
    page.SetMainWindow(window.Handle());
    page.CommandChannel().SetConnected(true);
    page.SetMode(6, 1);  // static: the keyboard runs it itself
    KeyboardPageLighting lighting(page, page.lightState);
    ASSERT_TRUE(lighting.StartLightThread());
    WaitFor([&] { return lighting.LightThreadIdleWaits() >= 2; }, 3000);
    EXPECT_GE(lighting.LightThreadIdleWaits(), 2u);

    // Music mode streams the computed frames to the keyboard: the thread runs again, the window still hidden.
    page.SetMode(30, 1);
    page.SetColour(0, 0, 0, false, 4);
    const int colour[6] = {10, 20, 30, 0, 0, 0};
    lighting.engine.OnAudioData(colour, 6);
    lighting.WakeLightThread();
    WaitFor([&] { return page.GetLedValue(169) != 0; }, 3000);
    EXPECT_EQ(MakeLedValue(10, 20, 30, 255), page.GetLedValue(169));
}

}  // namespace
