// The user is told through the main window: on every kind of device page whose device refused a block the
// action depends on, each writing action run through the main window's handler posts UIMSG_DEVICE_WRITE_FAILED
// to the page's main window, and the main window shows one "message_text_7" box for the action; the same action
// on a device that gave every block tells nothing.
#include "CommandHostWnd.h"

#include "tests/devices/IntegrityRig.h"

#include "link/DeviceAction.h"
#include "link/PrivateMessages.h"
#include "panels/DeviceOptionUI.h"
#include "panels/DeviceTabTimers.h"
#include "panels/LightControlUI.h"
#include "panels/MsgWnd.h"
#include "tests/panels/devicetab/FireTabTimer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

using namespace integrity;

class WriteFailureHost : public CommandHostWnd {
public:
    using CMainWnd::OnCustomFillButton;
};

struct Handler {
    const char* name;
    unsigned pages;
    uint8_t refusedRead;  // the read the action's write depends on
    std::function<void(WriteFailureHost&)> run;
};

constexpr uint8_t kReadSettings = 0x05;
constexpr uint8_t kReadKeyCodes = 0x07;

const Handler kHandlers[] = {
    {"light change", kKeyPages | kPadPages, kReadSettings, [](WriteFailureHost& host) { host.OnLightBrightnessChanged(); }},
    {"default", kPadPages, kReadSettings, [](WriteFailureHost& host) { host.OnDefaultButton(); }},
    {"default", kKeyPages, kReadKeyCodes, [](WriteFailureHost& host) { host.OnDefaultButton(); }},
    {"key save", kKeyPages, kReadKeyCodes, [](WriteFailureHost& host) { host.OnSaveKeyProfile(); }},
    {"custom colour fill", kKeyboard, kReadKeyCodes, [](WriteFailureHost& host) { host.OnCustomFillButton(1); }},
};

// Failure notices waiting for the window; taken from the queue.
int TakeFailureNotices(HWND window)
{
    int notices = 0;
    MSG message;
    while (PeekMessageW(&message, window, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE)) ++notices;
    return notices;
}

class WriteFailureTold : public ::testing::TestWithParam<PageKind> {
protected:
    void SetUp() override
    {
        m_window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, m_window);
    }
    void TearDown() override { DestroyWindow(m_window); }

    // Runs the handler on a freshly connected page, its device refusing `refused` (none: -1) from the connect
    // on; returns the boxes the main window showed for the action.
    std::vector<std::wstring> Run(const Handler& handler, int refused)
    {
        Rig rig(GetParam(), false);
        EXPECT_TRUE(rig.Opened());
        CTolvarenUSBDevice& page = rig.Page();
        page.SetMainWindow(m_window);
        auto* light = new CLightControlUI;
        auto* brightness = new CSliderUI;
        brightness->SetName(_T("deng_light_slider"));
        brightness->SetMinValue(0);
        brightness->SetMaxValue(4);
        light->Add(brightness);
        page.Add(light);
        page.SetLightPanel(light);
        if (refused >= 0) {
            sim::CommandFault fault;
            fault.kind = sim::CommandFault::Kind::Status;
            fault.value = 0xFF;
            fault.command = refused;
            rig.Product().addFault(fault);
        }
        page.OnConnected();
        TakeFailureNotices(m_window);
        brightness->SetValue((page.CurrentLightInfo().brightness + 1) % 5);

        WriteFailureHost host;
        host.page = &page;
        handler.run(host);
        const int notices = TakeFailureNotices(m_window);
        if (refused >= 0) {
            EXPECT_GE(rig.Product().counters().faultsTaken, 1);
        }
        // The main window's router answers the first notice; the others of the action are in the same box.
        for (int i = 1; i < notices; ++i) PostMessageW(m_window, UIMSG_DEVICE_WRITE_FAILED, 0, 0);
        if (notices > 0) host.OnDeviceWriteFailed(0, kWriteNotTaken);
        EXPECT_EQ(0, TakeFailureNotices(m_window));
        return host.messages;
    }

    HWND m_window = nullptr;
};

TEST_P(WriteFailureTold, EachActionOnARefusedBlockShowsOneWriteFailureBox)
{
    for (const Handler& handler : kHandlers) {
        if (!Covers(handler.pages, GetParam())) continue;
        SCOPED_TRACE(handler.name);
        const std::vector<std::wstring> clean = Run(handler, -1);
        EXPECT_EQ(0, std::count(clean.begin(), clean.end(), L"message_text_7"));
        const std::vector<std::wstring> refused = Run(handler, handler.refusedRead);
        EXPECT_EQ(1, std::count(refused.begin(), refused.end(), L"message_text_7"));
        ASSERT_FALSE(refused.empty());
        EXPECT_EQ(L"message_text_7", refused.back());
    }
}

// "Default" while the connect read of a re-plugged keyboard or mouse has not brought its key layout and settings
// is refused whole: nothing is sent, the user is told the device is still being read, and once the read is taken
// device and profile file hold what they held before: never the default's keys beside the device's settings.
TEST(WholeChangeInsideTheConnectRead, DefaultIsRefusedWholeAndDeviceAndFileKeepWhatTheyHeld)
{
    for (const PageKind kind : {PageKind::Keyboard, PageKind::Mouse}) {
        for (const bool receiver : {false, true}) {
            SCOPED_TRACE(NameOf(kind));
            SCOPED_TRACE(receiver ? "by receiver" : "by cable");
            const HWND window =
                CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
            ASSERT_NE(nullptr, window);
            {
                Rig rig(kind, receiver);
                ASSERT_TRUE(rig.Opened());
                CTolvarenUSBDevice& page = rig.Page();
                page.SetMainWindow(window);
                std::map<UINT, UINT> armed;
                CDeviceOptionUI tab;
                tab.SetTimerHooks([&](UINT id, UINT ms) { armed[id] = ms; }, [&](UINT id) { armed.erase(id); });
                tab.BindDevice(&page);
                FireTabTimer(tab, TIMER_DEVICE_CONNECT);
                ASSERT_TRUE(tab.IsLinked());
                // The user's own key, on the device and in the file: the default's differs.
                std::vector<KeyAssignmentEntry> keys = rig.Keys();
                ASSERT_LT(rig.UserKey(), keys.size());
                keys[rig.UserKey()].current.type = kind == PageKind::Keyboard ? 0x20 : 0x10;
                keys[rig.UserKey()].current.code = kind == PageKind::Keyboard ? 0x05 : 0x08;
                keys[rig.UserKey()].current.parameter = 0;
                rig.SetKeys(keys);
                ASSERT_EQ(1, page.WriteCurrentKeyTable(0));
                page.SaveProfile();
                const auto memory = rig.Snapshot();
                const Json::Value entry = rig.Entry();

                DeviceCommandChannel& channel = page.CommandChannel();
                channel.SetConnected(false);
                channel.SetConnected(true);
                rig.Product().setReplyDelay(100);
                tab.StartConnectTimer();
                for (const bool handedOver : {false, true}) {
                    SCOPED_TRACE(handedOver ? "the read awaits its answers" : "the read is not handed over yet");
                    if (handedOver) tab.OnDeviceTimer(TIMER_DEVICE_CONNECT);
                    TakeFailureNotices(window);
                    WriteFailureHost host;
                    host.page = &page;
                    {
                        DeviceActionScope user;
                        host.OnDefaultButton();
                    }
                    std::vector<LPARAM> told;
                    MSG message;
                    while (PeekMessageW(&message, window, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED,
                                        PM_REMOVE))
                        told.push_back(message.lParam);
                    EXPECT_EQ(std::vector<LPARAM>{kWriteRefusedWhileRead}, told);
                    EXPECT_EQ(entry, rig.Entry()) << "the file is not touched by a refused change";
                }
                FireTabTimer(tab, TIMER_DEVICE_CONNECT);
                ASSERT_TRUE(tab.IsLinked());
                ASSERT_TRUE(channel.WaitForWorker(30000));
                rig.Product().setReplyDelay(0);
                EXPECT_EQ(0, TakeFailureNotices(window));
                EXPECT_EQ(memory, rig.Snapshot()) << "the device holds what it held";
                EXPECT_EQ(entry, rig.Entry()) << "the file holds what the device holds";
                page.SetDeviceOption(nullptr);
                page.SetMainWindow(nullptr);
            }
            DestroyWindow(window);
        }
    }
}

// The failure boxes: a notice that comes while a box is up is shown once that box was answered, each once; a box
// the program closed (a device's removal closes the open box) was not read, and comes again until answered.
class NoticeBoxHost : public WriteFailureHost {
public:
    // Runs while the box with that number (from 0) is up.
    std::map<size_t, std::function<void(NoticeBoxHost&)>> whileUp;
    using CMainWnd::NoteFailureBoxClosedByProgram;
    using CMainWnd::ShowHeldWriteFailures;
    using CMainWnd::WriteFailureText;

protected:
    int ShowMessage(LPCTSTR text, int buttons, bool textIsKey, bool withParent) override
    {
        const size_t box = messages.size();
        const int answer = WriteFailureHost::ShowMessage(text, buttons, textIsKey, withParent);
        const auto during = whileUp.find(box);
        if (during != whileUp.end()) during->second(*this);
        return answer;
    }
};

TEST(WriteFailureBoxes, NoticesThatComeWhileABoxIsUpAreEachShownOnceItClosesAndABoxTheProgramClosedComesAgain)
{
    struct Case {
        const char* name;
        std::vector<int> answers;  // the boxes' results in order (confirm when used up)
        std::function<void(NoticeBoxHost&)> duringFirst;
        std::vector<LPARAM> shown;  // what the boxes told, in order
    };
    const auto tell = [](LPARAM reason) {
        return [reason](NoticeBoxHost& host) { host.OnDeviceWriteFailed(0, reason); };
    };
    // A device's removal closes the box on show.
    const auto removal = [](NoticeBoxHost& host) { host.NoteFailureBoxClosedByProgram(); };
    const auto removalAndTell = [removal, tell](NoticeBoxHost& host) {
        removal(host);
        tell(kKeyChangeNotWritten)(host);
    };
    const Case cases[] = {
        {"another notice while the box is up", {}, tell(kKeyChangeNotWritten), {kWriteNotTaken, kKeyChangeNotWritten}},
        {"the same notice while the box is up", {}, tell(kWriteNotTaken), {kWriteNotTaken}},
        {"the box closed by the program", {MSGWND_RESULT_CANCEL}, removal, {kWriteNotTaken, kWriteNotTaken}},
        {"the box closed by the program, another notice meanwhile",
         {MSGWND_RESULT_CANCEL},
         removalAndTell,
         {kWriteNotTaken, kWriteNotTaken, kKeyChangeNotWritten}},
        {"the box closed with its close button", {MSGWND_RESULT_CLOSE}, nullptr, {kWriteNotTaken}},
        {"the box destroyed by another window", {MSGWND_RESULT_CANCEL}, nullptr, {kWriteNotTaken}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        NoticeBoxHost host;
        host.answers.assign(row.answers.begin(), row.answers.end());
        if (row.duringFirst) host.whileUp[0] = row.duringFirst;
        host.OnDeviceWriteFailed(0, kWriteNotTaken);
        // The window's timer shows a box the program closed again; here it fires until nothing is held.
        for (int again = 0; again < 5; ++again) host.ShowHeldWriteFailures();
        std::vector<std::wstring> expected;
        for (const LPARAM reason : row.shown) expected.push_back(host.WriteFailureText(0, reason));
        EXPECT_EQ(expected, host.messages);
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, WriteFailureTold,
                         ::testing::Values(PageKind::Keyboard, PageKind::Mouse, PageKind::MousePad,
                                           PageKind::Headset),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return NameOf(info.param); });

}  // namespace
