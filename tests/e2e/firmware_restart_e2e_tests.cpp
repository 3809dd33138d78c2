// The firmware road around a device that restarts or moves between its links, with Kestro.exe, simhid.exe and
// the updater copy Kestro starts: a mouse moved to its receiver on current firmware is offered no update, and
// the result of an update whose device restarts at once stays on screen until the user closes it.
#include "KestroRegistry.h"
#include "ProgramProcess.h"
#include "SimulatorControl.h"
#include "FirmwareRoad.h"
#include "UserInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const wchar_t* kPipe = L"kestro-e2e-firmware-restart";
constexpr DWORD kUpdateTimeoutMs = 240000;
// A firmware check runs 1.1 s after the page has read its device; this is well past it.
constexpr DWORD kNoPromptMs = 6000;

using e2e::FindUpdateWindow;
using e2e::WaitFor;

std::string CfuState() { return e2e::CfuState(kPipe, L"mouse-cfu"); }

// How often the mouse was asked for its device information: once each time its page connects.
int DeviceInfoReads()
{
    std::string answer;
    e2e::Control(kPipe, L"counters mouse", &answer);
    const size_t at = answer.find("cmd03=");
    return at == std::string::npos ? 0 : std::atoi(answer.c_str() + at + 6);
}

class FirmwareRestart : public e2e::FirmwareSession {
protected:
    FirmwareRestart() : FirmwareSession(kPipe) {}

    // Changes the mouse's links with a control command, waits until its page has read it again over the link
    // it is on now, and tells whether an update window opened afterwards.
    bool PromptAfter(const std::wstring& command)
    {
        const int reads = DeviceInfoReads();
        EXPECT_TRUE(e2e::Control(kPipe, command));
        EXPECT_TRUE(WaitFor([&] { return DeviceInfoReads() > reads; }, 20000))
            << "the page did not read the mouse after: " << std::string(command.begin(), command.end());
        return WaitFor([&] { return FindUpdateWindow(kestro.Id()) != nullptr; }, kNoPromptMs);
    }
};

// A T4416 with cable and receiver, old firmware on its cable: the cable's update is offered and the user lets
// it be. The mouse then runs on the new firmware and moves to its receiver: no update is offered, neither there
// nor when the cable comes back.
TEST_F(FirmwareRestart, MouseMovedToItsReceiverOnCurrentFirmwareGetsNoPrompt)
{
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 version=0105 rxversion=0110"));
    HWND prompt = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (prompt = FindUpdateWindow(kestro.Id())) != nullptr; }, 20000))
        << "no update offered for the old cable";
    ASSERT_TRUE(e2e::WaitForDrawn(prompt, 5000));
    Sleep(300);
    ASSERT_TRUE(e2e::CloseByCaption(prompt));

    ASSERT_TRUE(e2e::Control(kPipe, L"version mouse 0109 0110"));
    EXPECT_FALSE(PromptAfter(L"unplug mouse")) << "the mouse on its receiver was offered an update";
    if (HWND again = FindUpdateWindow(kestro.Id())) PostMessageW(again, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(PromptAfter(L"plug mouse")) << "the cable back on current firmware was offered an update";
}

// The user closes the update window while the updater writes the firmware; Kestro follows the run and shows
// its result. The mouse restarts on the new firmware at once (it leaves and comes back): the result stays on
// screen until the user closes it, and the mouse, now current, is offered nothing.
TEST_F(FirmwareRestart, UpdateWhoseDeviceRestartsAtOnceShowsItsResultUntilClosed)
{
    ASSERT_TRUE(e2e::Control(kPipe, L"add mouse mouse model=7 receiver=0 version=0105"));
    // A slow device, so that the user can close the window while the firmware is on its way.
    ASSERT_TRUE(e2e::Control(kPipe, L"add cfu mouse-cfu vid=38EE pid=0010 product=mouse after=0109 delay=8"));

    HWND updateWindow = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (updateWindow = FindUpdateWindow(kestro.Id())) != nullptr; }, 20000));
    ASSERT_TRUE(e2e::WaitForDrawn(updateWindow, 5000));
    Sleep(300);
    SetForegroundWindow(updateWindow);
    ASSERT_TRUE(e2e::ClickIn(updateWindow, e2e::kUpdateButton));
    ASSERT_TRUE(WaitFor([] { return e2e::CfuCount(CfuState(), "packets") > 0; }, 60000)) << CfuState();
    ASSERT_TRUE(e2e::CloseByCaption(updateWindow));

    // The firmware arrives; the result comes in a window of its own (whatever its kind).
    ASSERT_TRUE(WaitFor([] { return e2e::CfuCount(CfuState(), "completed") == 1; }, kUpdateTimeoutMs)) << CfuState();
    HWND result = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            result = FindUpdateWindow(kestro.Id());
            if (result == nullptr) result = e2e::FindProcessWindow(L"MsgWnd", kestro.Id());
            return result != nullptr;
        },
        30000))
        << "no result was shown";

    // The mouse restarts on the new firmware at once: it leaves and comes back a second later (the device's own
    // restart time). The checks wait until its new page has read it and the window has handled that.
    ASSERT_TRUE(e2e::Control(kPipe, L"cfu mouse-cfu reset"));
    ASSERT_TRUE(e2e::Control(kPipe, L"unplug mouse"));
    const int reads = DeviceInfoReads();  // nothing reaches it while it is away
    Sleep(1000);
    ASSERT_TRUE(e2e::Control(kPipe, L"plug mouse"));
    ASSERT_TRUE(WaitFor([&] { return DeviceInfoReads() > reads; }, 20000)) << "the mouse was not read again";
    ASSERT_TRUE(e2e::WaitForIdle(mainWindow));
    ASSERT_TRUE(IsWindow(result) && IsWindowVisible(result)) << "the result was closed before the user read it";
    EXPECT_EQ(result, FindUpdateWindow(kestro.Id())) << "the result is not on the update window's result page";
    const int textWidth = e2e::TextWidthOn(result, e2e::kFinishButton);
    EXPECT_GT(textWidth, 0);
    EXPECT_LT(textWidth, 80) << "the result does not say the update succeeded";

    // The user closes it; the mouse, current now, is offered nothing.
    ASSERT_TRUE(e2e::CloseResultPage(result));
    EXPECT_FALSE(WaitFor([&] { return FindUpdateWindow(kestro.Id()) != nullptr; }, kNoPromptMs))
        << "the updated mouse was offered its update again";
}

}  // namespace
