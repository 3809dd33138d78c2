// Kestro.exe against simhid.exe: a keyboard or mouse unplugged and plugged back a few milliseconds later, by
// its cable or its receiver, answering at once or late. However short the gap, and whether the device went
// before its page's connect read, inside it or after it, the device that comes back is opened again and read
// as a new one, and its page shows again.
//
// The steps are timed by the simulator's trace and the window: the device goes as soon as the trace shows the
// moment asked for, and comes back after the gap of the row, the only sleep, which is the test's input to the
// simulator and not a guess at the program's timers.
#include "ProgramProcess.h"
#include "ScreenPixels.h"
#include "SimulatorControl.h"
#include "SimulatorTrace.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace e2e;

constexpr const wchar_t* kPipe = L"kestro-e2e-replug";
constexpr int kCommandInterface = 0;
constexpr int kReadDeviceInfo = 0x03;  // the command that reads the device's information block
// Long enough for a connect read tried again after a device that did not answer (3 s), and for a late mouse's.
constexpr DWORD kReadMs = 30000;

struct ReplugProduct {
    const char* name;
    const wchar_t* addCommand;  // the product with its one transport not plugged in yet
    const wchar_t* product;
    const wchar_t* plugName;  // that transport
    int model;
};

const ReplugProduct kProducts[] = {
    {"KeyboardByCable", L"add keyboard keyboard model=5 receiver=0 cableplugged=0", L"keyboard", L"keyboard", 5},
    {"KeyboardByReceiver", L"add keyboard keyboard model=5 cable=0 receiverplugged=0", L"keyboard", L"keyboard:rx", 5},
    {"MouseByCable", L"add mouse mouse model=7 receiver=0 cableplugged=0", L"mouse", L"mouse", 7},
    {"MouseByReceiver", L"add mouse mouse model=7 cable=0 receiverplugged=0", L"mouse", L"mouse:rx", 7},
};

enum class Moment { BeforeTheRead, InsideTheRead, AfterTheRead };
const char* NameOf(Moment moment)
{
    return moment == Moment::BeforeTheRead   ? "before its connect read"
           : moment == Moment::InsideTheRead ? "inside its connect read"
                                             : "after its connect read";
}

// A late device answers every request that late while it goes: before its page read it, inside that read
// (a keyboard's takes some 20 s then) or after it. The device plugged back answers at once, so each row's
// read that shows it was opened again takes a moment, not a late keyboard's whole connect.
struct ReplugCase {
    const ReplugProduct* product;
    int lateMs;
    std::string Name() const { return std::string(product->name) + (lateMs > 0 ? "Late" : "AtOnce"); }
};

std::vector<ReplugCase> AllCases()
{
    std::vector<ReplugCase> cases;
    for (const ReplugProduct& product : kProducts)
        for (int late : {0, 300}) cases.push_back({&product, late});
    return cases;
}

bool IsOpenForCommands(const TraceEntry& e)
{
    return e.event == "open" && e.interfaceIndex == kCommandInterface && e.note.find("C0000000") != std::string::npos;
}

// The discovery opens a new interface to identify it and, while it still holds it, hands it to the window,
// which opens it for its page: the page's open is the second open for reading and writing after the plug.
bool WaitForPagesOpen(TraceFollower& device)
{
    return device.Next(IsOpenForCommands, 10000) && device.Next(IsOpenForCommands, 10000);
}

// The connect read has begun once the page sent its first request after its open.
bool WaitForFirstRequest(TraceFollower& device)
{
    return device.Next([](const TraceEntry& e) { return e.event == "write" && e.interfaceIndex == kCommandInterface; },
                       10000);
}

// The page read the device: the device answered the read of its information, which only a page's connect
// read (or a re-read) sends.
bool WaitForDeviceInfoAnswer(TraceFollower& device, DWORD timeoutMs)
{
    return device.Next([](const TraceEntry& e) { return e.IsFrame("input", kReadDeviceInfo); }, timeoutMs);
}

bool PageShows(HWND window, int model)
{
    return WaitForSelectedDevice(static_cast<DWORD>(model), 0) && WaitForDrawn(window, 0) &&
           !NoDeviceViewShows(window);
}

class KestroReplug : public ::testing::TestWithParam<ReplugCase> {};

TEST_P(KestroReplug, ADevicePluggedBackAtOnceIsOpenedAgainAndRead)
{
    const ReplugCase& c = GetParam();
    const ReplugProduct& product = *c.product;
    SimulatorProcess simulator(kPipe);
    ASSERT_TRUE(simulator.Start());
    ProgramProcess kestro;
    const HWND window = StartKestro(kestro, kPipe);
    ASSERT_NE(nullptr, window);

    const std::wstring add = product.addCommand;
    const std::wstring late = std::wstring(L"delay ") + product.product + L" " + std::to_wstring(c.lateMs);
    const std::wstring atOnce = std::wstring(L"delay ") + product.product + L" 0";
    const std::wstring plug = std::wstring(L"plug ") + product.plugName;
    const std::wstring unplug = std::wstring(L"unplug ") + product.plugName;
    ASSERT_TRUE(Control(kPipe, add));
    ASSERT_TRUE(WaitFor([&] { return NoDeviceViewShows(window); }, 10000));

    for (Moment moment : {Moment::BeforeTheRead, Moment::InsideTheRead, Moment::AfterTheRead}) {
        for (DWORD gapMs : {10u, 20u, 30u, 50u, 100u}) {
            SCOPED_TRACE(std::string("unplugged ") + NameOf(moment) + ", plugged back " + std::to_string(gapMs) +
                         " ms later");
            // A new arrival, followed to the moment of the row.
            TraceFollower device(kPipe, product.plugName);
            ASSERT_TRUE(Control(kPipe, moment == Moment::AfterTheRead ? atOnce : late));
            ASSERT_TRUE(Control(kPipe, plug));
            ASSERT_TRUE(WaitForPagesOpen(device)) << "the page did not open the device";
            if (moment == Moment::InsideTheRead) {
                ASSERT_TRUE(WaitForFirstRequest(device));
            }
            if (moment == Moment::AfterTheRead) {
                ASSERT_TRUE(WaitForDeviceInfoAnswer(device, kReadMs));
                ASSERT_TRUE(WaitFor([&] { return PageShows(window, product.model); }, kReadMs));
                ASSERT_TRUE(Control(kPipe, late));
            }

            // Followed from before the unplug, so that the gap is only the sleep: the device is not there to be
            // opened until it is plugged back.
            TraceFollower back(kPipe, product.plugName);
            ASSERT_TRUE(Control(kPipe, unplug));
            Sleep(gapMs);
            ASSERT_TRUE(Control(kPipe, plug));
            ASSERT_TRUE(Control(kPipe, atOnce));

            EXPECT_TRUE(WaitForPagesOpen(back)) << "the device plugged back was not opened again";
            EXPECT_TRUE(WaitForDeviceInfoAnswer(back, kReadMs)) << "the device plugged back was not read";
            EXPECT_TRUE(WaitFor([&] { return PageShows(window, product.model); }, kReadMs))
                << "its page does not show";

            // Gone for good before the next row's arrival.
            ASSERT_TRUE(Control(kPipe, unplug));
            ASSERT_TRUE(WaitFor([&] { return NoDeviceViewShows(window); }, 10000)) << "its page stayed";
            if (HasFailure()) return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, KestroReplug, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ReplugCase>& info) { return info.param.Name(); });

}  // namespace
