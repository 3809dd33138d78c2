// The main window's click handler and its other notify handlers, driven by real notifications of the
// window's paint manager: which control reaches which command, in which order the stages run and where a
// click ends, the lighting-control switch, the on-screen keyboard, the pointer flags of the drop-down lists,
// the macro-name check and the closing of the secondary windows.
#include "NotifyRecordingWnd.h"
#include "UiTestEnvironment.h"
#include "WindowClicks.h"

#include "app/RegisteredMessages.h"
#include "app/devicepages/DevicePages.h"
#include "panels/DeviceOptionUI.h"
#include "link/DeviceInterfaceInfo.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/MsgWnd.h"
#include "panels/UpdateWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

constexpr UINT_PTR kRowTag = 77;   // the macro row (the sender's grandparent)
constexpr UINT_PTR kItemTag = 55;  // the action item (the sender's parent)

class NotifyHandlers : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        PrepareUi();
        shared = new NotifyRecordingWnd();
        if (!shared->CreateAndInit()) {
            delete shared;
            shared = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        if (shared != nullptr) {
            shared->RemoveTrayIcon();
            if (IsWindow(shared->GetHWND()))
                DestroyWindow(shared->GetHWND());
            MSG msg;
            while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            }
        }
        delete shared;
        shared = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(shared, nullptr) << "windowinit never came";
        window = shared;
        window->calls.clear();
        window->page = nullptr;
        window->macroNameEdit = nullptr;
        window->customDelay = false;
        window->firmwareUpdateOpened = false;
        window->realWindowCommands = false;
        // The macro row: row (tag 77) > item (tag 55) > sender.
        row = std::make_unique<CContainerUI>();
        row->SetTag(kRowTag);
        item = new CContainerUI();
        item->SetTag(kItemTag);
        row->Add(item);
    }
    void TearDown() override
    {
        row.reset();
        window->page = nullptr;
    }

    // A control of that name inside the macro row, as a device page or editor holds it.
    CControlUI* Sender(LPCTSTR name)
    {
        auto* control = new CButtonUI();
        control->SetName(name);
        item->Add(control);
        return control;
    }
    CControlUI* Find(LPCTSTR name) { return window->Manager().FindControl(name); }
    void Notify(CControlUI* sender, LPCTSTR type) { window->Manager().SendNotify(sender, type); }
    std::vector<std::string> Click(CControlUI* sender)
    {
        window->calls.clear();
        Notify(sender, DUI_MSGTYPE_CLICK);
        return window->calls;
    }

    static NotifyRecordingWnd* shared;
    NotifyRecordingWnd* window = nullptr;
    std::unique_ptr<CContainerUI> row;
    CContainerUI* item = nullptr;
};

NotifyRecordingWnd* NotifyHandlers::shared = nullptr;

// The control-panel buttons, the layout's own and one made up, reach the launcher with their page. The
// launcher starts the system's control panel on a thread of its own and has no seam to check that here.
TEST_F(NotifyHandlers, ControlPanelButtonsReachTheLauncherWithTheirPage)
{
    EXPECT_EQ(Click(Find(_T("windowdeviceset_0"))), std::vector<std::string>{"StartSystemDeviceSettings(0)"});
    EXPECT_EQ(Click(Sender(_T("windowdeviceset_1"))), std::vector<std::string>{"StartSystemDeviceSettings(1)"});
}

TEST_F(NotifyHandlers, CloseAndNoDeviceButtonsHideTheWindowToTheTray)
{
    HWND hwnd = window->GetHWND();
    for (LPCTSTR name : {_T("closebtn"), _T("nodevice_ok_btn")}) {
        ShowWindow(hwnd, SW_SHOW);
        Click(Find(name));
        EXPECT_FALSE(IsWindowVisible(hwnd)) << CDuiString(name).GetData();
        EXPECT_TRUE(IsWindow(hwnd)) << "hidden, not destroyed";
    }
}

// The main layout's caption buttons change the window's state and the skin button opens the skin frame;
// controls that only carry their names do nothing; the close button is found whatever its case.
TEST_F(NotifyHandlers, CaptionButtonsChangeTheWindowAndLookAlikesDoNothing)
{
    HWND hwnd = window->GetHWND();
    window->realWindowCommands = true;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    auto skinFrame = [] { return FindWindowW(L"UISkinFrame", nullptr); };
    ASSERT_EQ(nullptr, skinFrame());

    Click(Find(_T("maxbtn")));
    EXPECT_TRUE(IsZoomed(hwnd));
    Click(Find(_T("restorebtn")));
    EXPECT_FALSE(IsZoomed(hwnd));
    Click(Find(_T("minbtn")));
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    Click(Find(_T("skinbtn")));
    HWND frame = skinFrame();
    EXPECT_NE(nullptr, frame);
    if (frame != nullptr)
        DestroyWindow(frame);

    for (LPCTSTR name : {_T("minbtn"), _T("maxbtn"), _T("skinbtn")}) {
        Click(Sender(name));
        EXPECT_FALSE(IsIconic(hwnd)) << CDuiString(name).GetData();
        EXPECT_FALSE(IsZoomed(hwnd)) << CDuiString(name).GetData();
        EXPECT_EQ(nullptr, skinFrame()) << CDuiString(name).GetData();
    }

    Click(Sender(_T("CLOSEBTN")));
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_TRUE(IsWindow(hwnd));
}

// The title bar's gear says "Settings": it opens the settings window, centred, as the tray item does; a
// control of the same name elsewhere is not the gear.
TEST_F(NotifyHandlers, TitleBarGearOpensTheSettingsWindow)
{
    EXPECT_EQ(Click(Find(_T("setbtn"))), std::vector<std::string>{"OpenSetWnd(1)"});
    EXPECT_EQ(Click(Sender(_T("setbtn"))), std::vector<std::string>{});
}

// The arrows beside the device tabs select the neighbouring shown tab, passing hidden ones, and stay at
// either end.
TEST_F(NotifyHandlers, DeviceArrowsSelectTheNeighbouringShownTab)
{
    window->realWindowCommands = true;
    DevicePages& tabs = window->DeviceTabs();
    ASSERT_GE(tabs.TabCount(), 3);
    for (int i = 0; i < tabs.TabCount(); ++i)
        tabs.ShowDevicePage(i, false, false);
    tabs.ShowDevicePage(0, true, true);
    tabs.ShowDevicePage(2, true, false);
    auto selected = [&] {
        std::vector<int> found;
        for (int i = 0; i < tabs.TabCount(); ++i)
            if (tabs.TabAt(i)->IsDeviceSelected())
                found.push_back(i);
        return found;
    };
    ASSERT_EQ(std::vector<int>{0}, selected());

    const struct {
        LPCTSTR arrow;
        int tab;
    } steps[] = {{_T("device_select_next"), 2}, {_T("device_select_next"), 2}, {_T("device_select_prev"), 0},
                 {_T("device_select_prev"), 0}};
    for (const auto& step : steps) {
        Click(Find(step.arrow));
        EXPECT_EQ(std::vector<int>{step.tab}, selected()) << CDuiString(step.arrow).GetData();
    }
    for (int i = 0; i < tabs.TabCount(); ++i)
        tabs.ShowDevicePage(i, false, false);
}

// The device title sets the return flag in the program's registry key; the value it held before comes back.
TEST_F(NotifyHandlers, DeviceTitleSetsTheReturnFlag)
{
    window->realWindowCommands = true;
    const wchar_t* const key = L"SOFTWARE\\Ivra";  // the program's settings
    auto read = [&](DWORD& value) {
        DWORD size = sizeof(value);
        return RegGetValueW(HKEY_CURRENT_USER, key, L"IvraReturn", RRF_RT_REG_DWORD, nullptr, &value,
                            &size) == ERROR_SUCCESS;
    };
    auto write = [&](DWORD value) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"IvraReturn", REG_DWORD, &value,
                               sizeof(value)) == ERROR_SUCCESS;
    };
    DWORD before = 0;
    const bool existed = read(before);
    ASSERT_TRUE(write(0));

    Click(Find(_T("returnbtn")));

    DWORD after = 0;
    EXPECT_TRUE(read(after));
    EXPECT_EQ(1u, after);
    if (existed)
        write(before);
    else
        RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"IvraReturn");
}

// Notes whether the music-light window is open, then closes it as the user would.
bool g_musicWindowSeen = false;
void CALLBACK CloseMusicWindowLater(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    HWND music = FindWindowW(L"MusicWnd", nullptr);
    g_musicWindowSeen = music != nullptr && IsWindowVisible(music);
    if (music != nullptr)
        PostMessageW(music, WM_CLOSE, 0, 0);
}

TEST_F(NotifyHandlers, MusicSettingsButtonOpensTheMusicLightWindow)
{
    window->realWindowCommands = true;
    g_musicWindowSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, CloseMusicWindowLater);
    Click(Find(_T("music_setting_btn")));
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_musicWindowSeen);
    EXPECT_EQ(nullptr, FindWindowW(L"MusicWnd", nullptr)) << "closed again";
}

// A caption button that is also named like a numbered control shows where the stages stop.
TEST_F(NotifyHandlers, MinimizeEndsTheClickWhileTheSkinButtonGoesOn)
{
    CControlUI* minimize = Find(_T("minbtn"));
    CControlUI* skin = Find(_T("skinbtn"));
    minimize->SetName(_T("key_5"));
    skin->SetName(_T("key_6"));
    EXPECT_EQ(Click(minimize), std::vector<std::string>{"SysCommand(minimize)"});
    EXPECT_EQ(Click(skin), (std::vector<std::string>{"ShowSkinFrame", "OnKeyClick(6)"}));
    minimize->SetName(_T("minbtn"));
    skin->SetName(_T("skinbtn"));
}

TEST_F(NotifyHandlers, MessageBarButtonsAndTheFirmwareCheck)
{
    CControlUI* bar = Find(_T("msg_bos_layout"));
    ASSERT_NE(bar, nullptr);
    window->firmwareUpdateOpened = false;
    Click(Find(_T("check_firmware_update")));
    EXPECT_TRUE(bar->IsVisible()) << "no update offered: the bar says so";
    Click(Find(_T("confirm_btn")));
    EXPECT_FALSE(bar->IsVisible());

    window->firmwareUpdateOpened = true;
    Click(Find(_T("check_dongle_update")));
    EXPECT_FALSE(bar->IsVisible()) << "an update window opened: no bar";
    bar->SetVisible(true);
    Click(Find(_T("closetipbtn")));
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(NotifyHandlers, DeviceSettingsButtonShowsTheSwitches)
{
    for (LPCTSTR name : {_T("device_power_switch"), _T("device_switch"), _T("returnbtn")})
        Find(name)->SetVisible(false);
    Click(Find(_T("device_set_btn")));
    for (LPCTSTR name : {_T("device_power_switch"), _T("device_switch"), _T("returnbtn")})
        EXPECT_TRUE(Find(name)->IsVisible()) << CDuiString(name).GetData();
}

// A top-level window of the test that collects the broadcasts other programs would see, whoever handles the
// messages that carry them.
struct BroadcastListener {
    static inline std::vector<std::pair<WPARAM, LPARAM>> received;
    static LRESULT CALLBACK Receive(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == UWM_LIGHT_CONTROL_STATE) received.emplace_back(wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    static const wchar_t* ClassName()
    {
        WNDCLASSW listener = {};
        listener.lpfnWndProc = Receive;
        listener.hInstance = GetModuleHandleW(nullptr);
        listener.lpszClassName = L"KestroBroadcastListener";
        RegisterClassW(&listener);  // fails harmlessly once registered
        return listener.lpszClassName;
    }

    HWND hwnd = CreateWindowExW(0, ClassName(), L"listener", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    BroadcastListener() { received.clear(); }
    ~BroadcastListener() { DestroyWindow(hwnd); }
    std::vector<std::pair<WPARAM, LPARAM>> Take()
    {
        PumpUntil([] { return !received.empty(); }, 2000);
        std::vector<std::pair<WPARAM, LPARAM>> seen;
        seen.swap(received);
        return seen;
    }
};

TEST_F(NotifyHandlers, LightingSwitchTwiceRestoresFlagAndTextAndTellsOtherProgramsBothWays)
{
    ASSERT_NE(UWM_LIGHT_CONTROL_STATE, 0u);
    BroadcastListener listener;
    CControlUI* status = Find(_T("control_light_status"));
    const int flagBefore = window->GetLightControlFlag();
    const CDuiString textBefore = status->GetText();

    // Clicked as a user clicks it: the window's hit-testing hands the click on.
    window_clicks::Clicker user(window->GetHWND());
    window->calls.clear();
    user.Click(status);
    const int flagBetween = window->GetLightControlFlag();
    EXPECT_NE(flagBetween, flagBefore);
    EXPECT_EQ(status->GetText(), CDuiString(CResourceManager::GetInstance()->GetText(flagBetween == 1 ? _T("light_control_on_text") : _T("light_control_off_text"))));
    EXPECT_TRUE(window->Called("SetLightControlFlag(" + std::to_string(flagBetween) + ")"));
    const auto first = listener.Take();

    window->calls.clear();
    user.Click(status);
    EXPECT_EQ(window->GetLightControlFlag(), flagBefore);
    EXPECT_EQ(status->GetText(), textBefore);
    EXPECT_TRUE(window->Called("SetLightControlFlag(" + std::to_string(flagBefore) + ")"));
    const auto second = listener.Take();

    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0], std::make_pair(WPARAM(1), LPARAM(flagBetween)));
    EXPECT_EQ(second[0], std::make_pair(WPARAM(1), LPARAM(flagBefore)));
}

TEST_F(NotifyHandlers, OnScreenKeyboardStartsByFullPathOnce)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    window->programPath.clear();
    EXPECT_EQ(Click(Sender(_T("key_fictitious_keyboard"))), std::vector<std::string>{"OpenSystemProgram"});
    EXPECT_EQ(window->programPath, std::wstring(system) + L"\\osk.exe");
    EXPECT_EQ(window->programDirectory, std::wstring(system));

    // Already running: no second copy.
    WNDCLASSW oskClass = {};
    oskClass.lpfnWndProc = DefWindowProcW;
    oskClass.hInstance = GetModuleHandleW(nullptr);
    oskClass.lpszClassName = L"OSKMainClass";
    RegisterClassW(&oskClass);
    HWND osk = CreateWindowExW(0, L"OSKMainClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(osk, nullptr);
    EXPECT_TRUE(Click(Sender(_T("KEY_FICTITIOUS_KEYBOARD"))).empty());
    DestroyWindow(osk);
}

TEST_F(NotifyHandlers, MacroRowsNeedACurrentPageAndTheirKind)
{
    CTolvarenUSBDevice pad;
    pad.SetDeviceKind(kKindMousePad, 0);
    CTolvarenUSBDevice mouse;
    mouse.SetDeviceKind(kKindMouse, 0);

    window->page = &pad;
    EXPECT_EQ(Click(Sender(_T("macro_btn_revoke"))), std::vector<std::string>{"SaveCurrentMacro"})
        << "a mouse pad has no macro editor, but the macro is still saved";
    window->customDelay = true;
    EXPECT_EQ(Click(Sender(_T("macro_btn_insert"))), std::vector<std::string>{"StartMacroRecording(1,16)"});

    window->page = &mouse;
    EXPECT_EQ(Click(Sender(_T("macro_btn_revoke"))),
              (std::vector<std::string>{"RemoveMacroActionBeforeSelection", "SaveCurrentMacro"}));
    EXPECT_EQ(Click(Sender(_T("macro_btn_insert"))), std::vector<std::string>{"StartMacroRecording(2,16)"});
    window->customDelay = false;
    EXPECT_EQ(Click(Sender(_T("macro_btn_insert"))), std::vector<std::string>{"StartMacroRecording(1,16)"});
    EXPECT_TRUE(Click(Sender(_T("reset_repeat_btn"))).empty()) << "not a keyboard";
}

TEST_F(NotifyHandlers, RepeatTestFieldIsEmptiedOnAKeyboardPageOnly)
{
    auto* keyboard = new CTolvarenKeyboardDevice();
    keyboard->SetDeviceKind(kKindKeyboard, 0);
    auto* field = new CEditUI();
    field->SetName(_T("repeat_input_richedit"));
    field->SetText(_T("aaaa"));
    keyboard->Add(field);
    auto* root = static_cast<CContainerUI*>(Find(_T("root")));
    root->Add(keyboard);

    window->page = keyboard;
    EXPECT_TRUE(Click(Sender(_T("Reset_Repeat_Btn"))).empty());
    EXPECT_EQ(field->GetText(), CDuiString(_T("")));

    field->SetText(_T("bbbb"));
    keyboard->SetDeviceKind(kKindMouse, 0);  // not a keyboard any more: left alone
    Click(Sender(_T("reset_repeat_btn")));
    EXPECT_EQ(field->GetText(), CDuiString(_T("bbbb")));
    window->page = nullptr;
    root->Remove(keyboard);
}

// An edit that records the events it is handed.
class RecordingEdit : public CEditUI {
public:
    std::vector<int> events;
    void DoEvent(TEventUI& event) override
    {
        events.push_back(event.Type);
        CEditUI::DoEvent(event);
    }
};

TEST_F(NotifyHandlers, RenamingAMacroStylesFocusesAndOpensItsEdit)
{
    auto* edit = new RecordingEdit();
    static_cast<CContainerUI*>(Find(_T("root")))->Add(edit);
    window->macroNameEdit = edit;

    for (bool selected : {true, false}) {
        window->macroNameRowSelected = selected;
        edit->events.clear();
        Click(Sender(_T("macro_btn_name_edit")));
        // The skin's two styles differ in their background.
        EXPECT_EQ(edit->GetBkColor(), selected ? 0xFF3A404Cu : 0x00000000u);
        EXPECT_TRUE(edit->IsFocused());
        EXPECT_NE(std::find(edit->events.begin(), edit->events.end(), 29), edit->events.end());
    }
    static_cast<CContainerUI*>(Find(_T("root")))->Remove(edit);
}

// ---- other notify handlers ----

TEST_F(NotifyHandlers, PointerFlagsFollowTheListsAndTheirOpeners)
{
    enum { kRate, kStabilization, kLod, kSleep, kLanguage };
    window->SetOutsideFlags(0);
    struct Step {
        LPCTSTR name;
        LPCTSTR type;
        int list;
        int expected;
    } steps[] = {
        {_T("rate_option_list_layout"), DUI_MSGTYPE_MOUSELEAVE, kRate, 1},
        {_T("rate_option_item_2"), DUI_MSGTYPE_MOUSEENTER, kRate, 0},
        {_T("RATE_OPTION"), DUI_MSGTYPE_MOUSELEAVE, kRate, 1},
        {_T("stabilization_option_item_0"), DUI_MSGTYPE_MOUSELEAVE, kStabilization, 1},
        {_T("stabilization_option"), DUI_MSGTYPE_MOUSEENTER, kStabilization, 0},
        {_T("LOD_option_list_layout"), DUI_MSGTYPE_MOUSELEAVE, kLod, 1},
        {_T("lod_option_item_4"), DUI_MSGTYPE_MOUSEENTER, kLod, 0},
        {_T("sleep_option"), DUI_MSGTYPE_MOUSELEAVE, kSleep, 1},
        {_T("sleep_option_list_layout"), DUI_MSGTYPE_MOUSEENTER, kSleep, 0},
        {_T("language_option_list_item_layout"), DUI_MSGTYPE_MOUSELEAVE, kLanguage, 1},
        {_T("language_option_list_item_layout"), DUI_MSGTYPE_MOUSEENTER, kLanguage, 1},  // leave only
        {_T("language_option_item_3"), DUI_MSGTYPE_MOUSEENTER, kLanguage, 0},
        {_T("language_option_list_layout"), DUI_MSGTYPE_MOUSELEAVE, kLanguage, 1},
    };
    for (const Step& step : steps) {
        Notify(Sender(step.name), step.type);
        EXPECT_EQ(window->OutsideFlag(step.list), step.expected)
            << CDuiString(step.name).GetData() << " " << CDuiString(step.type).GetData();
    }
}

TEST_F(NotifyHandlers, PointerOverMacroActionRowsSetsTheirHover)
{
    window->calls.clear();
    Notify(Sender(_T("MacroActionControlItemLayout")), DUI_MSGTYPE_MOUSEENTER);
    Notify(Sender(_T("macro_action_ico")), DUI_MSGTYPE_MOUSELEAVE);
    Notify(Sender(_T("macro_action_delay_text")), DUI_MSGTYPE_MOUSEENTER);
    Notify(Sender(_T("macro_action_key_text")), DUI_MSGTYPE_MOUSELEAVE);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"SetMacroActionHover(55,1)", "SetMacroActionHover(77,0)",
                                                       "SetMacroActionHover(77,1)", "SetMacroActionHover(77,0)"}));
}

TEST_F(NotifyHandlers, MacroNamesWithForbiddenCharactersAreRestored)
{
    CTolvarenUSBDevice mouse;
    mouse.SetDeviceKind(kKindMouse, 0);
    CTolvarenUSBDevice pad;
    pad.SetDeviceKind(kKindMousePad, 0);
    CControlUI* bar = Find(_T("msg_bos_layout"));
    struct Case {
        const wchar_t* text;
        CTolvarenUSBDevice* page;
        std::vector<std::string> calls;
        bool bar;
    } cases[] = {
        {L"my macro", &mouse, {"RestoreMacroNameByTag(77)"}, true},
        {L"a=b", &mouse, {"RestoreMacroNameByTag(77)"}, true},
        {L"宏一2", &mouse, {}, false},
        {L"x\\y", &pad, {}, true},  // no macro editor on a mouse pad; the bar still shows
        {L"a|b", nullptr, {}, false},
    };
    for (const char* rejected : {"<", ">", ":", "\"", "/", "?", "#", "%", "&", "*"}) {
        window->page = &mouse;
        bar->SetVisible(false);
        CControlUI* edit = Sender(_T("macro_name_edit"));
        edit->SetText((std::wstring(L"m") + wchar_t(*rejected)).c_str());
        window->calls.clear();
        Notify(edit, DUI_MSGTYPE_TEXTCHANGED);
        EXPECT_EQ(window->calls, std::vector<std::string>{"RestoreMacroNameByTag(77)"}) << rejected;
    }
    for (const Case& c : cases) {
        window->page = c.page;
        bar->SetVisible(false);
        CControlUI* edit = Sender(_T("macro_name_edit"));
        edit->SetText(c.text);
        window->calls.clear();
        Notify(edit, DUI_MSGTYPE_TEXTCHANGED);
        EXPECT_EQ(window->calls, c.calls);
        EXPECT_EQ(bar->IsVisible(), c.bar);
    }
    bar->SetVisible(false);
    window->page = &mouse;
    CControlUI* other = Sender(_T("macro_delay"));
    other->SetText(L"a b");
    window->calls.clear();
    Notify(other, DUI_MSGTYPE_TEXTCHANGED);
    EXPECT_TRUE(window->calls.empty()) << "only the macro name is checked";
}

TEST_F(NotifyHandlers, RootResizeClearsTheDisplayChange)
{
    window->SetDisplayChanged(1);
    Notify(Sender(_T("not_root")), DUI_MSGTYPE_WINDOWSIZE);
    EXPECT_EQ(window->DisplayChanged(), 1);
    Notify(Find(_T("root")), DUI_MSGTYPE_WINDOWSIZE);
    EXPECT_EQ(window->DisplayChanged(), 0);
}

TEST_F(NotifyHandlers, PalettesReachTheirForwarders)
{
    window->calls.clear();
    Notify(Sender(_T("deng_Color_Pallet")), DUI_MSGTYPE_COLORCHANGED);
    Notify(Sender(_T("deng_audioColor_Pallet")), DUI_MSGTYPE_COLORCHANGED);
    Notify(Sender(_T("deng_Color_Pallet")), DUI_MSGTYPE_CLICK);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"OnLightPaletteColor", "OnAudioPaletteColor"}));
}

// Closes the secondary windows from inside a message box's loop, as the routing would.
NotifyRecordingWnd* g_closer = nullptr;
bool g_boxWasOpen = false;
void CALLBACK CloseHelperWindowsLater(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    g_boxWasOpen = CMsgWnd::Current() != nullptr;
    g_closer->RunCloseHelperWindows();
}

// Once the real colour window is up, closes the helper windows from inside its modal loop; a window the
// close missed is closed by hand a tick later, so a failing test ends.
HWND g_colourWindow = nullptr;
bool g_colourMissed = false;
void CALLBACK CloseHelperWindowsOnceColourWindowIsOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND open = FindWindowW(L"ColorSelectWnd", nullptr);
    if (open == nullptr)
        return;
    if (g_colourWindow == nullptr) {
        g_colourWindow = open;
        g_closer->RunCloseHelperWindows();
        return;
    }
    KillTimer(nullptr, id);
    g_colourMissed = true;
    PostMessageW(open, WM_CLOSE, 0, 0);
}

// Tray click, hide to tray and removal of the selected device close the colour window the user opened for a
// DPI stage: closed so, it changes nothing, and a new one can open afterwards.
TEST_F(NotifyHandlers, CloseHelperWindowsClosesTheColourWindowWithoutAChange)
{
    auto* mouse = new CTolvarenMouseDevice();
    mouse->SetDeviceKind(kKindMouse, 0);
    auto* root = static_cast<CContainerUI*>(Find(_T("root")));
    root->Add(mouse);
    window->page = mouse;
    const DWORD before = mouse->GetDpiStageColor(1);
    g_closer = window;
    g_colourWindow = nullptr;
    g_colourMissed = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseHelperWindowsOnceColourWindowIsOpen);
    window->RunOpenColorSelectWnd(1);
    KillTimer(nullptr, timer);
    EXPECT_NE(nullptr, g_colourWindow) << "the colour window never opened";
    EXPECT_FALSE(g_colourMissed) << "CloseHelperWindows left the colour window open";
    EXPECT_EQ(nullptr, window->ColourWindow());
    EXPECT_EQ(before, mouse->GetDpiStageColor(1));
    window->page = nullptr;
    root->Remove(mouse);
}

// A run followed on after its update window closed is the update under way: a device that arrives meanwhile
// and asks for an update (its firmware check) starts no second updater until the run has ended.
TEST_F(NotifyHandlers, AFollowedRunStartsNoSecondUpdate)
{
    std::vector<UpdateRunState> heard;
    auto observer = std::make_shared<UpdateStepObserver>([&heard](UpdateRunState state, int) { heard.push_back(state); });
    window->RunFollowUpdater(CreateEventW(nullptr, TRUE, FALSE, nullptr), UpdateRunFollow{observer});
    constexpr int kT4416 = 7;
    EXPECT_EQ(UpdateRunState::NotStarted, window->RunUpdateWindowFor(kT4416));
    EXPECT_EQ(nullptr, window->GetUpdateWindow());
    SendMessageW(window->GetHWND(), UWM_UPDATE_STATUS, UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(std::vector<UpdateRunState>{UpdateRunState::Finished}, heard) << "the followed run did not end";
}

// Watches the result of a followed run from inside its window's loop: once it shows, the device leaves as it
// does to restart on its new firmware (a removal closes the open message box, the shown device's removal the
// helper windows); a tick later the result must still be there, and only then does the user close it. A result
// that never shows in the update window is closed by hand after a while, so a failing test ends.
// What the update window shows: its page, its run state and the result in words.
struct ShownResult {
    int page = -1;
    UpdateRunState state = UpdateRunState::NotStarted;
    std::wstring words;
};
CPaintManagerUI* PaintManagerOf(HWND window)
{
    CStdPtrArray* managers = CPaintManagerUI::GetPaintManagers();
    for (int i = 0; managers != nullptr && i < managers->GetSize(); ++i) {
        auto* manager = static_cast<CPaintManagerUI*>(managers->GetAt(i));
        if (manager != nullptr && manager->GetPaintWindow() == window) return manager;
    }
    return nullptr;
}

ShownResult ResultShownBy(HWND updateWindow)
{
    ShownResult shown;
    auto* window = dynamic_cast<CUpdateWnd*>(
        reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(updateWindow, GWLP_USERDATA)));
    CPaintManagerUI* manager = PaintManagerOf(updateWindow);
    if (window == nullptr || manager == nullptr) return shown;
    shown.state = window->GetRunState();
    if (auto* pages = dynamic_cast<CTabLayoutUI*>(manager->FindControl(_T("update_switch"))))
        shown.page = pages->GetCurSel();
    if (CControlUI* words = manager->FindControl(_T("update_result_text")))
        shown.words = words->GetText().GetData();
    return shown;
}

struct ResultUnderRestart {
    HWND shown = nullptr;
    HWND updateWindowWhileShown = nullptr;
    bool stayed = false;
    ShownResult first;  // as it came
    ShownResult last;   // after the device's restart and the helper windows' close
    int ticks = 0;
};
ResultUnderRestart g_result;
void CALLBACK RestartTheDeviceUnderTheResult(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND open = FindWindowW(L"UpdateWnd", nullptr);
    if (g_result.shown == nullptr) {
        if (open != nullptr) {
            g_result.shown = open;
            g_result.first = ResultShownBy(open);
            g_result.updateWindowWhileShown = g_closer->GetUpdateWindow();
            g_closer->DeviceTabs().OnDeviceRemoved(0);
            g_closer->RunCloseHelperWindows();
        } else if (++g_result.ticks > 30) {
            KillTimer(nullptr, id);
            if (HWND box = GetMsgWndHandle()) PostMessageW(box, WM_CLOSE, 0, 0);
        }
        return;
    }
    KillTimer(nullptr, id);
    g_result.stayed = IsWindow(g_result.shown) && IsWindowVisible(g_result.shown);
    if (g_result.stayed) g_result.last = ResultShownBy(g_result.shown);
    if (IsWindow(g_result.shown)) PostMessageW(g_result.shown, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The update window was closed while its updater ran, and nobody else listens to the run: its result comes on
// the update window's result page, which stays through the device's restart until the user closes it, and
// counts as the update window meanwhile (no other update is offered over it).
TEST_F(NotifyHandlers, AFollowedRunsResultStaysUntilTheUserClosesIt)
{
    struct Row {
        WPARAM code;
        UpdateRunState state;
        const wchar_t* words;
    };
    const Row rows[] = {
        // In the program's first language, Chinese: "firmware update complete", "firmware update failed".
        {UPDATE_STATUS_FINISHED, UpdateRunState::Finished, L"\x56FA\x4EF6\x5347\x7EA7\x5B8C\x6210"},
        {UPDATE_STATUS_STEP_FAILED, UpdateRunState::Failed, L"\x56FA\x4EF6\x5347\x7EA7\x5931\x8D25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        window->RunFollowUpdater(CreateEventW(nullptr, TRUE, FALSE, nullptr), UpdateRunFollow{});
        g_closer = window;
        g_result = ResultUnderRestart{};
        SetTimer(nullptr, 0, 100, RestartTheDeviceUnderTheResult);
        SendMessageW(window->GetHWND(), UWM_UPDATE_STATUS, row.code, 0);
        ASSERT_NE(nullptr, g_result.shown) << "the result did not come in the update window";
        EXPECT_EQ(g_result.shown, g_result.updateWindowWhileShown) << "the result is not the update window";
        EXPECT_TRUE(g_result.stayed) << "the device's restart closed the result before the user did";
        for (const ShownResult& shown : {g_result.first, g_result.last}) {
            EXPECT_EQ(CUpdateWnd::kPageResult, shown.page) << "not the result page";
            EXPECT_EQ(row.state, shown.state);
            EXPECT_EQ(row.words, shown.words);
        }
        EXPECT_EQ(nullptr, window->GetUpdateWindow());
    }
}

// Steps run from inside the modal loop that runs when their timer fires: the followed run ends; the user
// confirms the box that is open.
int g_boxesConfirmed = 0;
int g_resultsClosed = 0;
void CALLBACK EndTheFollowedRunLater(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    SendMessageW(g_closer->GetHWND(), UWM_UPDATE_STATUS, UPDATE_STATUS_FINISHED, 0);
}
void CALLBACK ConfirmTheOpenBox(HWND, UINT, UINT_PTR id, DWORD)
{
    CMsgWnd* box = CMsgWnd::Current();
    if (box == nullptr) return;
    KillTimer(nullptr, id);
    ++g_boxesConfirmed;
    PostMessageW(box->GetHWND(), WM_CLOSE, MSGWND_RESULT_CONFIRM, 0);
}

// Closes the run's result as soon as it shows, noting whether it came over the open question: left open there,
// its loop would keep the question's from ending.
int g_resultsOverTheBox = 0;
void CALLBACK CloseTheResultWindow(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND result = FindWindowW(L"UpdateWnd", nullptr);
    if (result == nullptr || !IsWindowVisible(result)) return;
    KillTimer(nullptr, id);
    ++g_resultsClosed;
    if (CMsgWnd::Current() != nullptr) ++g_resultsOverTheBox;
    PostMessageW(result, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A followed run that ends while the user answers a question over the window: its result does not take the
// question's place, and comes once the question is answered.
TEST_F(NotifyHandlers, AFollowedRunsResultWaitsForTheQuestionTheUserIsAnswering)
{
    window->RunFollowUpdater(CreateEventW(nullptr, TRUE, FALSE, nullptr), UpdateRunFollow{});
    g_closer = window;
    g_boxesConfirmed = 0;
    g_resultsClosed = 0;
    g_resultsOverTheBox = 0;
    SetTimer(nullptr, 0, 200, EndTheFollowedRunLater);
    SetTimer(nullptr, 0, 800, ConfirmTheOpenBox);
    const UINT_PTR close = SetTimer(nullptr, 0, 100, CloseTheResultWindow);
    EXPECT_EQ(MSGWND_RESULT_CONFIRM, window->RunShowMessage(_T("message_text_27"), MSGWND_CONFIRM_AND_CANCEL))
        << "the run's result box took the place of the question";
    EXPECT_EQ(1, g_boxesConfirmed);
    EXPECT_EQ(0, g_resultsOverTheBox) << "the run's result opened over the question";
    EXPECT_TRUE(PumpUntil([] { return g_resultsClosed == 1; }, 5000)) << "the run's result never reached the user";
    KillTimer(nullptr, close);
    EXPECT_TRUE(IsWindowEnabled(window->GetHWND()));
}

TEST_F(NotifyHandlers, CloseHelperWindowsLeavesTheUpdateWindow)
{
    auto make = [](HWND owner) {
        return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, owner, nullptr, nullptr, nullptr);
    };
    // An update started from the settings window sits over it, owned by it.
    HWND settings = make(nullptr), about = make(nullptr), music = make(nullptr), update = make(settings);
    window->SetHelperWindows(settings, about, nullptr, music);
    window->SetUpdateWindow(update);
    window->RunCloseHelperWindows();
    for (HWND closed : {about, music})
        EXPECT_FALSE(IsWindow(closed));
    EXPECT_TRUE(IsWindow(update));
    EXPECT_TRUE(IsWindow(settings)) << "the update window would close with the settings window";
    // With no update window open, the settings window is closed as the others.
    window->SetUpdateWindow(nullptr);
    window->RunCloseHelperWindows();
    EXPECT_FALSE(IsWindow(settings));
    EXPECT_FALSE(IsWindow(update));
    // A run followed on after its update window closed keeps the settings window as well, till its result.
    settings = make(nullptr);
    window->SetHelperWindows(settings, nullptr, nullptr, nullptr);
    std::vector<UpdateRunState> heard;
    auto observer = std::make_shared<UpdateStepObserver>([&heard](UpdateRunState state, int) { heard.push_back(state); });
    window->RunFollowUpdater(CreateEventW(nullptr, TRUE, FALSE, nullptr), UpdateRunFollow{observer});
    window->RunCloseHelperWindows();
    EXPECT_TRUE(IsWindow(settings)) << "the settings window waits for the followed run";
    SendMessageW(window->GetHWND(), UWM_UPDATE_STATUS, UPDATE_STATUS_FINISHED, 0);
    EXPECT_EQ(std::vector<UpdateRunState>{UpdateRunState::Finished}, heard);
    // Its row is where the result was told: the window stays until the user closes it.
    window->RunCloseHelperWindows();
    EXPECT_TRUE(IsWindow(settings)) << "the result in the settings row was closed before the user read it";
    DestroyWindow(settings);
    update = make(nullptr);
    window->SetHelperWindows(nullptr, nullptr, nullptr, nullptr);
    window->SetUpdateWindow(update);

    // An open message box is closed too, and its caller hears "cancel".
    g_closer = window;
    SetTimer(nullptr, 0, 300, CloseHelperWindowsLater);
    EXPECT_EQ(window->RunShowMessage(_T("message_text_33"), MSGWND_CONFIRM_AND_CANCEL), MSGWND_RESULT_CANCEL);
    EXPECT_TRUE(g_boxWasOpen);
    EXPECT_TRUE(IsWindow(update));
    window->SetHelperWindows(nullptr, nullptr, nullptr, nullptr);
    window->SetUpdateWindow(nullptr);
    DestroyWindow(update);
}

TEST_F(NotifyHandlers, DropDownForwardersOpenAndCloseTheMousePagesLists)
{
    auto* mouse = new CTolvarenMouseDevice();
    mouse->SetDeviceKind(kKindMouse, 0);
    const LPCTSTR lists[] = {_T("rate_option_list_layout"), _T("stabilization_option_list_layout"),
                             _T("LOD_option_list_layout"), _T("sleep_option_list_layout")};
    for (LPCTSTR name : lists) {
        auto* list = new CVerticalLayoutUI();
        list->SetName(name);
        list->SetVisible(false);
        mouse->Add(list);
    }
    auto* root = static_cast<CContainerUI*>(Find(_T("root")));
    root->Add(mouse);
    auto visible = [&](int list) { return mouse->FindSubControl(lists[list - 1])->IsVisible(); };

    window->page = mouse;
    for (int list = 1; list <= 4; ++list) {
        window->RunCloseDropDown(list, true, RECT{100, 100, 200, 130});
        EXPECT_TRUE(visible(list)) << list;
        for (int other = 1; other <= 4; ++other)
            EXPECT_EQ(visible(other), other == list) << "list " << list << " moved list " << other;
        window->RunCloseDropDown(list, false, RECT{});
        EXPECT_FALSE(visible(list)) << list;
    }

    // Another kind of page, or none: nothing opens.
    mouse->SetDeviceKind(kKindKeyboard, 0);
    window->RunCloseDropDown(1, true, RECT{100, 100, 200, 130});
    EXPECT_FALSE(visible(1));
    window->page = nullptr;
    window->RunCloseDropDown(1, true, RECT{100, 100, 200, 130});
    root->Remove(mouse);
}

}  // namespace
