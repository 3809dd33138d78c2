// The user is told through the main window: on every kind of device page whose device refused a block the
// action depends on, each writing action run through the main window's handler posts UIMSG_DEVICE_WRITE_FAILED
// to the page's main window, and the main window shows one "message_text_7" box for the action; the same action
// on a device that gave every block tells nothing.
#include "CommandHostWnd.h"

#include "tests/devices/IntegrityRig.h"

#include "link/PrivateMessages.h"
#include "panels/LightControlUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

INSTANTIATE_TEST_SUITE_P(Pages, WriteFailureTold,
                         ::testing::Values(PageKind::Keyboard, PageKind::Mouse, PageKind::MousePad,
                                           PageKind::Headset),
                         [](const ::testing::TestParamInfo<PageKind>& info) { return NameOf(info.param); });

}  // namespace
