// The main window's actions that walk its device pages, run with a simulated keyboard and mouse plugged in and
// every other model's page without a device (among them a second keyboard page): no action tells a write
// failure, and each plugged device receives the action's command as often as the table says.
#include "KeptAutoStart.h"
#include "KeptDeviceFolders.h"
#include "PluggedDevicePages.h"
#include "RenderedMainWindow.h"

#include "app/RegisteredMessages.h"
#include "app/lighting/PageLightSetting.h"
#include "link/DeviceCommand.h"
#include "link/ModelTables.h"
#include "link/PrivateMessages.h"
#include "sim/ScopedBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr int k5820QX = 5;  // the plugged keyboard; the 6194's page stays without a device
constexpr int kT4416 = 7;   // the plugged mouse
constexpr int kNoCommand = -1;
constexpr int kStaticKeyboardLightMode = 6;  // synchronised as "static"

// The program's main window whose message boxes are recorded instead of shown.
class ActionsMainWnd : public rendered_window::RenderedMainWnd {
public:
    std::vector<std::wstring> messages;

    using CMainWnd::AnnounceFirmware;
    using CMainWnd::CheckAnnouncedFirmware;
    using CMainWnd::OnClickNotify;
    using CMainWnd::OnTrayIconMessage;
    using CMainWnd::SetPageAutoStart;

protected:
    int ShowMessage(LPCTSTR text, int, bool, bool) override
    {
        messages.emplace_back(text != nullptr ? text : L"");
        return 1;
    }
};

void Click(ActionsMainWnd& window, LPCTSTR name)
{
    CButtonUI button;
    button.SetName(name);
    TNotifyUI click{};
    click.sType = DUI_MSGTYPE_CLICK;
    click.pSender = &button;
    window.OnClickNotify(click);
}

using plugged_pages::PageOfModel;

// The synchronisation starts from the current page's light mode: the keyboard's, in a mode every family has.
void ShowKeyboardInStaticLight(ActionsMainWnd& window)
{
    CTolvarenUSBDevice* keyboard = PageOfModel(window, k5820QX);
    ASSERT_NE(nullptr, keyboard);
    window.Pages().ShowDevicePage(window.Pages().TabIndexOf(keyboard), true, true);
    ASSERT_EQ(keyboard, window.Pages().GetCurrentDevice());
    LightInfo info = keyboard->CurrentLightInfo();
    info.mode = kStaticKeyboardLightMode;
    StoreLightSetting(*keyboard, info);
}

// One action; command: the command code each plugged device is to receive, kNoCommand when no device may
// receive anything; prepare (when set) runs before the devices' requests are counted.
struct Action {
    const char* name;
    std::function<void(ActionsMainWnd&)> run;
    int command;
    int keyboardCount;
    int mouseCount;
    std::function<void(ActionsMainWnd&)> prepare;
};

// Run in this order on one window: the lighting control starts on.
const Action kActions[] = {
    {"lighting control switched off by the user", [](ActionsMainWnd& w) { Click(w, _T("control_light_status")); },
     kNoCommand, 0, 0},
    {"lighting control switched on by the user", [](ActionsMainWnd& w) { Click(w, _T("control_light_status")); },
     CMD_START_SOFT_LIGHT, 1, 0},
    {"another program gives the lighting back",
     [](ActionsMainWnd& w) { ::SendMessageW(w.GetHWND(), UWM_LIGHT_CONTROL_REQUEST, 1, 1); }, CMD_START_SOFT_LIGHT, 1,
     0},
    {"power suspend", [](ActionsMainWnd& w) { ::SendMessageW(w.GetHWND(), WM_POWERBROADCAST, PBT_APMSUSPEND, 0); },
     kNoCommand, 0, 0},
    {"power resume",
     [](ActionsMainWnd& w) { ::SendMessageW(w.GetHWND(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0); },
     CMD_START_SOFT_LIGHT, 1, 0},
    {"window deactivated and activated",
     [](ActionsMainWnd& w) {
         ::SendMessageW(w.GetHWND(), WM_ACTIVATE, WA_INACTIVE, 0);
         ::SendMessageW(w.GetHWND(), WM_ACTIVATE, WA_ACTIVE, 0);
     },
     kNoCommand, 0, 0},
    {"hidden to the tray and shown again",
     [](ActionsMainWnd& w) {
         w.OnTrayIconMessage(WM_LBUTTONUP);
         w.OnTrayIconMessage(WM_LBUTTONUP);
     },
     kNoCommand, 0, 0},
    {"language switched",
     [](ActionsMainWnd& w) {
         w.storedLanguage = w.GetLanguageIndex() == 0 ? 1 : 0;
         w.SwitchLanguage(w.storedLanguage);
     },
     kNoCommand, 0, 0},
    {"announced firmware checked",
     [](ActionsMainWnd& w) {
         w.AnnounceFirmware(k5820QX);
         w.AnnounceFirmware(kT4416);
         w.CheckAnnouncedFirmware();
     },
     kNoCommand, 0, 0},
    {"start with Windows switched",
     [](ActionsMainWnd& w) {
         KeptAutoStart kept;
         w.SetPageAutoStart(true);
         w.SetPageAutoStart(false);
     },
     kNoCommand, 0, 0},
    // One settings-block write each, in one configuration (the block itself may take several frames).
    {"lighting synchronised", [](ActionsMainWnd& w) { Click(w, _T("deng_same_mode")); }, CMD_BEGIN_CONFIG, 1, 1,
     ShowKeyboardInStaticLight},
};

std::map<int, int> Requests(const sim::CommandProduct& product) { return product.counters().requests; }

// What the device received since `before`, by command code.
std::map<int, int> Received(const sim::CommandProduct& product, const std::map<int, int>& before)
{
    std::map<int, int> received;
    for (const auto& [command, count] : Requests(product)) {
        const auto was = before.find(command);
        const int earlier = was != before.end() ? was->second : 0;
        if (count != earlier) received[command] = count - earlier;
    }
    return received;
}

std::string Describe(const std::map<int, int>& received)
{
    std::string text;
    for (const auto& [command, count] : received) text += std::to_string(command) + "x" + std::to_string(count) + " ";
    return text.empty() ? "nothing" : text;
}

// Write-failure notices waiting for the window; taken from the queue.
int TakeFailureNotices(HWND window)
{
    int notices = 0;
    MSG message;
    while (::PeekMessageW(&message, window, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE))
        ++notices;
    return notices;
}

class ConnectedPageActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_keyboard = m_bus->addProduct("keyboard", sim::ProductConfig::Of(sim::ProductKind::Keyboard, k5820QX));
        m_mouse = m_bus->addProduct("mouse", sim::ProductConfig::Of(sim::ProductKind::Mouse, kT4416));
        rendered_window::OpenWithPagesFilled(m_window);
        plugged_pages::ConnectPluggedPages(m_window, {k5820QX, kT4416});
        // The firmware check the devices announced on connecting has run.
        PumpFor(1500);
        m_window.messages.clear();
        TakeFailureNotices(m_window.GetHWND());
    }
    void TearDown() override { rendered_window::Close(m_window); }

    // Pages with and without a device; the test is about the ones without.
    void CountPages(int& connected, int& keyboards)
    {
        connected = 0;
        keyboards = static_cast<int>(m_window.Pages().Pages(PageFamily::Keyboard).size());
        for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard, PageFamily::MousePad, PageFamily::Headset})
            for (CTolvarenUSBDevice* page : m_window.Pages().Pages(family))
                if (page != nullptr && page->CommandChannel().IsConnected()) ++connected;
    }

    // The plugged devices' pages write profiles into the user's folders: the test's own stay with the test.
    KeptDeviceFolders m_keptFolders{{DeviceOptionTable[k5820QX].modelName, DeviceOptionTable[kT4416].modelName}};
    sim::ScopedBus m_bus;
    std::shared_ptr<sim::CommandProduct> m_keyboard;
    std::shared_ptr<sim::CommandProduct> m_mouse;
    ActionsMainWnd m_window;
};

TEST_F(ConnectedPageActions, NoActionTellsAFailureAndEachPluggedDeviceGetsItsCommand)
{
    int connected = 0;
    int keyboards = 0;
    CountPages(connected, keyboards);
    ASSERT_EQ(2, connected);
    ASSERT_GE(keyboards, 2) << "a keyboard page without a device";

    for (const Action& action : kActions) {
        SCOPED_TRACE(action.name);
        if (action.prepare) action.prepare(m_window);
        const std::map<int, int> keyboardBefore = Requests(*m_keyboard);
        const std::map<int, int> mouseBefore = Requests(*m_mouse);
        action.run(m_window);
        const std::map<int, int> keyboardGot = Received(*m_keyboard, keyboardBefore);
        const std::map<int, int> mouseGot = Received(*m_mouse, mouseBefore);

        EXPECT_EQ(0, TakeFailureNotices(m_window.GetHWND()));
        EXPECT_EQ(std::vector<std::wstring>{}, m_window.messages);
        if (action.command == kNoCommand) {
            EXPECT_TRUE(keyboardGot.empty()) << "keyboard received " << Describe(keyboardGot);
            EXPECT_TRUE(mouseGot.empty()) << "mouse received " << Describe(mouseGot);
        } else {
            const auto count = [&](const std::map<int, int>& got) {
                const auto found = got.find(action.command);
                return found != got.end() ? found->second : 0;
            };
            EXPECT_EQ(action.keyboardCount, count(keyboardGot)) << "keyboard received " << Describe(keyboardGot);
            EXPECT_EQ(action.mouseCount, count(mouseGot)) << "mouse received " << Describe(mouseGot);
        }
        m_window.messages.clear();
        PumpFor(50);
        TakeFailureNotices(m_window.GetHWND());
    }
}

}  // namespace
