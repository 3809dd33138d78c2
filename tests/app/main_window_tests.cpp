// The main window: start-up from the real skin, routing of every message kind to its handler, the
// main-window timers, the notification dispatcher, menu commands and the stop of the worker slots.
#include "RecordingMainWnd.h"
#include "app/DeviceHook.h"
#include "UiTestEnvironment.h"

#include "app/HookDelivery.h"
#include "app/MenuRecords.h"
#include "link/OwnMessages.h"
#include "link/PrivateMessages.h"
#include "app/RegisteredMessages.h"
#include "app/log/AppLog.h"
#include "app/skin/SkinChoiceFile.h"
#include "link/TextConvert.h"
#include "link/ModelTables.h"
#include "app/devicepages/DevicePages.h"
#include "link/device/TolvarenUSBDevice.h"
#include "panels/DeviceOptionUI.h"

#include <gtest/gtest.h>

#include <functional>

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

using namespace DuiLib;

// Creates the real window, then runs the message loop until start-up has filled slot 0. It returns
// false if creation fails or ten seconds pass. Callers must check the result before they use the
// handle or the slots.
bool RecordingMainWnd::CreateAndInit()
{
    if (Create(nullptr, _T("Ivra"), 0x96CA0000, 0, 0, 0, 1200, 768, nullptr) == nullptr)
        return false;
    // A window handle alone does not prove that start-up has finished. The stop event of slot 0 is
    // taken as the sign, and messages have to be pumped meanwhile.
    return PumpUntil([this] { return GetThreadSlot(0).stopEvent != nullptr; }, 10000);
}

namespace {

void DrainQuit()
{
    // The quit message posted by a window's end must not leak into the next test.
    MSG msg;
    // Both filter bounds are WM_QUIT, so other waiting messages stay in the queue. The loop body
    // is empty because removing the message is the whole job. A quit left behind would end the
    // next message loop on this thread at once.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

// Ends a window quickly: under Wine without a window manager every hide of a shown window and the removal of
// its tray icon wait about 2 s, which the tests do not need to pay again and again.
void EndWindow(RecordingMainWnd& window)
{
    // The icon goes first, while the window still exists. The C++ object is not deleted here, so
    // the caller still owns it and must delete it after this call.
    window.RemoveTrayIcon();
    // A test may already have closed its window, so the handle is checked before it is destroyed.
    if (IsWindow(window.GetHWND()))
        DestroyWindow(window.GetHWND());
    DrainQuit();
}

// One main window serves the tests that do not end it; each test starts from a clean record.
class MainWindow : public ::testing::Test {
protected:
    // Builds the shared window once for the suite. The language configuration is put in place
    // before the window is created, so that start-up finds it. On failure the pointer goes back to
    // null, and SetUp then fails every test with a message instead of dereferencing it.
    static void SetUpTestSuite()
    {
        PrepareUi();
        PlaceShippedLanguageConfig();
        shared = new RecordingMainWnd();
        if (!shared->CreateAndInit()) {
            delete shared;
            shared = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        // The native window has to end before the object behind it is deleted, because its window
        // procedure works on that object. After a failed set-up the pointer is null and both steps
        // do nothing.
        if (shared != nullptr)
            EndWindow(*shared);
        delete shared;
        shared = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies may
        // use window and hwnd without checking them.
        ASSERT_NE(shared, nullptr) << "windowinit never came";
        window = shared;
        hwnd = window->GetHWND();
        window->calls.clear();
        // Minus one stands for no current device page. Tests that need a page set a model number
        // themselves.
        window->currentModel = -1;
        window->customDelay = false;
        // The stored language is made equal to the one in use, so that a settings poll arriving
        // during a test does not switch the language and add calls to the record.
        window->languageSetting = window->GetLanguageIndex();
        window->deviceIndexSetting = -1;
        // Activation changes can come at any time while windows are shown and hidden. They are
        // recorded only in the test that asks for them, so that exact comparisons of the call list
        // hold elsewhere.
        window->recordActivation = false;
        // One means that the pointer counts as outside the drop-down lists, so a click closes
        // them. Zero means inside.
        window->SetOutsideFlags(1);
        window->SetUpdateWindow(nullptr);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // The window belongs to the test's own thread, so SendMessageW runs the window procedure
        // directly and returns when it is done. Effects made by the handler itself can be checked
        // on the next line without pumping.
        return SendMessageW(hwnd, message, wParam, lParam);
    }
    CControlUI* Find(LPCTSTR name) { return window->Manager().FindControl(name); }

    // One window for the whole suite. State that SetUp does not reset, such as the language or the
    // devices that do not answer, carries over, so a test that changes it must put it back.
    static RecordingMainWnd* shared;
    RecordingMainWnd* window = nullptr;
    HWND hwnd = nullptr;
};

RecordingMainWnd* MainWindow::shared = nullptr;

TEST_F(MainWindow, StartsWithItsSlotsTimersAndSize)
{
    for (int slot = 0; slot < kThreadSlotCount; ++slot) {
        // Every slot gets a stop event and a parameter block at start-up, whether or not it has a
        // thread yet. The block points back to the window and holds the same event as the slot, so
        // a worker sees the stop through its parameter alone.
        const ThreadSlot& s = window->GetThreadSlot(slot);
        EXPECT_NE(s.stopEvent, nullptr) << slot;
        ASSERT_NE(s.param, nullptr) << slot;
        EXPECT_EQ(s.param->owner, window);
        EXPECT_EQ(s.param->stopEvent, s.stopEvent);
        // Only the device scan and the light sync run from the start. The other slots must be
        // ready but without a thread.
        EXPECT_EQ(s.thread != nullptr, slot == kDeviceScanSlot || slot == kLightSyncSlot) << slot;
    }
    EXPECT_EQ(window->GetInterfaceSlots().size(), static_cast<size_t>(kSupportedInterfaceCount));
    EXPECT_EQ(GetMainWindowHandle(), hwnd);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // These are the numbers CreateAndInit passes to Create. They come back unchanged because the
    // DPI is 96, the scale at which no resizing applies.
    EXPECT_EQ(rc.right - rc.left, 1200);
    EXPECT_EQ(rc.bottom - rc.top, 768);
    EXPECT_EQ(window->GetDpi(), 96);
    EXPECT_EQ(window->GetLightControlFlag(), 1);
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    EXPECT_STREQ(className, L"MainWnd");
}

TEST_F(MainWindow, MainLayoutHoldsEveryControlTheShellLooksUp)
{
    const LPCTSTR names[] = {
        _T("root"), _T("closebtn"), _T("maxbtn"), _T("restorebtn"), _T("minbtn"), _T("skinbtn"), _T("gamemodebtn"),
        _T("cloudbtn"), _T("smarteyesbtn"), _T("setbtn"), _T("home_page_layout"), _T("returnbtn"),
        _T("msg_bos_layout"), _T("language_option_list_layout"), _T("device_select_layout"), _T("device_switch"),
        _T("device_power_switch"), _T("No_device_Link"), _T("control_light_status"), _T("setting_progress"),
        _T("modify_tip_layout"), _T("modify_tip"), _T("language_option"), _T("language_option_list_item_layout"),
        _T("MessageText"), _T("str_test"), _T("nodevice_ok_btn"), _T("confirm_btn"), _T("closetipbtn"),
        _T("check_firmware_update"), _T("check_dongle_update"), _T("device_set_btn"), _T("device_select_prev"),
        _T("device_select_next"), _T("windowdeviceset_0"), _T("windowdeviceset_1"), _T("music_setting_btn"),
        _T("Close_bkColor_btn"), _T("R_light_slider"), _T("G_light_slider"), _T("B_light_slider"),
        _T("R_light_label"), _T("G_light_label"), _T("B_light_label"),
    };
    // The check is an EXPECT inside a loop, so a single run lists all the names missing from the
    // layout instead of stopping at the first.
    for (LPCTSTR name : names)
        EXPECT_NE(Find(name), nullptr) << "missing control: " << CDuiString(name).GetData();
    EXPECT_NE(window->Manager().GetStyle(_T("macro_option_style")), nullptr);
    EXPECT_NE(window->Manager().GetStyle(_T("macro_edit_select_style")), nullptr);
    EXPECT_NE(window->Manager().GetStyle(_T("macro_edit_normal_style")), nullptr);
}

TEST_F(MainWindow, AppActiveBringsTheWindowBackAndLogs)
{
    // The window is hidden first, so its visibility afterwards can only come from the message.
    ShowWindow(hwnd, SW_HIDE);
    Send(WM_APPACTIVE, 0, 1);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_FALSE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << "front, but not kept topmost";
    // The log is opened as binary because a text stream would turn \r\n into \n, and the search
    // below looks for the exact line end.
    std::ifstream log(applog::LogFilePath().c_str(), std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find(":WM_APPACTIVE\r\n"), std::string::npos);
}

TEST_F(MainWindow, UpdateStatusIsPassedOnToTheOpenUpdateWindow)
{
    // A message-only window is enough here. It belongs to this thread, so what is posted to it
    // waits in the queue where PeekMessageW can find it.
    HWND updateWindow = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    window->SetUpdateWindow(updateWindow);
    Send(UWM_UPDATE_STATUS, 4, 57);
    MSG msg = {};
    // Finding the message in the queue also shows that the status is posted and not sent. A sent
    // message would go straight to the window procedure, and nothing would be left to peek at.
    ASSERT_TRUE(PeekMessageW(&msg, updateWindow, UWM_UPDATE_STATUS, UWM_UPDATE_STATUS, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_EQ(msg.lParam, 57);
    // Codes the updater never sends are anybody's: none of them reaches the window.
    for (WPARAM code : {WPARAM(0), WPARAM(6), WPARAM(99999), ~WPARAM(0)}) {
        Send(UWM_UPDATE_STATUS, code, 1);
        EXPECT_FALSE(PeekMessageW(&msg, updateWindow, UWM_UPDATE_STATUS, UWM_UPDATE_STATUS, PM_REMOVE)) << code;
    }
    // The main window must forget the handle before the window behind it is destroyed. The send
    // that follows shows that a null handle drops the status.
    window->SetUpdateWindow(nullptr);
    Send(UWM_UPDATE_STATUS, 4, 58);  // no window open: dropped
    EXPECT_FALSE(PeekMessageW(&msg, updateWindow, UWM_UPDATE_STATUS, UWM_UPDATE_STATUS, PM_REMOVE));
    DestroyWindow(updateWindow);
}

TEST_F(MainWindow, LightControlRequestSwitchesTheFlagAndItsText)
{
    CControlUI* status = Find(_T("control_light_status"));
    ASSERT_NE(status, nullptr);
    // The request counts only with wParam 1. Then lParam 0 switches the light control off and 1
    // switches it on.
    Send(UWM_LIGHT_CONTROL_REQUEST, 1, 0);
    EXPECT_EQ(window->GetLightControlFlag(), 0);
    // The label is compared with the resource text and not with a literal, so the test holds in
    // whatever language the shared window has.
    EXPECT_EQ(status->GetText(), CDuiString(CResourceManager::GetInstance()->GetText(_T("light_control_off_text"))));
    EXPECT_TRUE(window->Called("SetLightControlFlag(0)"));

    window->calls.clear();
    Send(UWM_LIGHT_CONTROL_REQUEST, 0, 1);  // other wParam: nothing
    EXPECT_TRUE(window->calls.empty());

    Send(UWM_LIGHT_CONTROL_REQUEST, 1, 5);  // unknown lParam: the flag is pushed again, text unchanged
    EXPECT_EQ(status->GetText(), CDuiString(CResourceManager::GetInstance()->GetText(_T("light_control_off_text"))));
    EXPECT_TRUE(window->Called("SetLightControlFlag(0)"));

    Send(UWM_LIGHT_CONTROL_REQUEST, 1, 1);
    EXPECT_EQ(window->GetLightControlFlag(), 1);
    EXPECT_EQ(status->GetText(), CDuiString(CResourceManager::GetInstance()->GetText(_T("light_control_on_text"))));
    EXPECT_TRUE(window->Called("SetLightControlFlag(1)"));
}

TEST_F(MainWindow, RegisteredMessagesReachTheirHandlers)
{
    Send(UWM_WORKTOOL_QUERY);
    EXPECT_TRUE(window->Called("SendModelTableToWorkTool"));
    // All four game messages end in one handler, which gets wParam and lParam in that order. The
    // record is cleared for each, so a call left by the previous message cannot satisfy the check.
    for (UINT game : {WM_GAME_START, WM_GAME_END, WM_GAME_KILL, WM_GAME_DEATH}) {
        window->calls.clear();
        Send(game, 1, 3);
        EXPECT_TRUE(window->Called("OnGameEvent(1,3)"));
    }
}

// A stand-in for the audio-capture helper: a window of its class and title that keeps the control codes.
class AudioHelperWindow {
public:
    // The class is registered each time a helper is built. From the second time on the
    // registration fails because the class already exists, but creation still works with the first
    // registration, which has the same procedure. The result is therefore not checked.
    AudioHelperWindow()
    {
        WNDCLASSW type = {};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"IvraAudioRecord";
        RegisterClassW(&type);
        m_window = CreateWindowW(L"IvraAudioRecord", L"IvraAUDIORECORD", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 type.hInstance, nullptr);
    }
    ~AudioHelperWindow() { DestroyWindow(m_window); }
    HWND Handle() const { return m_window; }
    // The list is shared by all helpers and outlives them, because the window procedure is static
    // and has no object to write to. A test that compares it must clear it first.
    static std::vector<std::pair<WPARAM, LPARAM>>& Received()
    {
        static std::vector<std::pair<WPARAM, LPARAM>> received;
        return received;
    }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The message id is tested against zero because it is not a fixed constant. While it is
        // zero, every WM_NULL, whose number is 0, would otherwise be taken for a control code.
        if (message == UWM_AUDIO_RECORD_CONTROL && UWM_AUDIO_RECORD_CONTROL != 0) Received().emplace_back(wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    HWND m_window = nullptr;
};

TEST_F(MainWindow, MusicLightSlidersReachTheHelperAndTheirLabels)
{
    AudioHelperWindow helper;
    AudioHelperWindow::Received().clear();
    // GetInterface returns an untyped pointer, so the cast is right only while the layout gives
    // this name to a slider.
    auto* slider = static_cast<CSliderUI*>(Find(_T("G_light_slider"))->GetInterface(_T("Progress")));
    ASSERT_NE(nullptr, slider);
    slider->SetValue(7);
    TNotifyUI msg = {};
    msg.sType = _T("valuechanged");
    msg.pSender = slider;

    window->ValueChangedAsBuilt(msg);

    EXPECT_EQ(CDuiString(_T("G 7")), Find(_T("G_light_label"))->GetText());
    // Comparing the whole list proves that exactly one message came. It is there without any
    // pumping by the test, so it was sent and not posted.
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>{{7, 7}}), AudioHelperWindow::Received());
}

// A recoil DPI slider and its edit, numbered n, placed in a row of the main layout until the test ends.
class RecoilDpiPair {
public:
    // The row is found from a control already in the layout: its parent, asked for as a container.
    // The handlers can then reach the new pair by name, as they reach the layout's own controls.
    RecoilDpiPair(CControlUI* inRow, int n)
        : m_row(static_cast<CContainerUI*>(inRow->GetParent()->GetInterface(_T("Container"))))
    {
        // The number at the end of the names ties the slider to its edit. With n = 2 the names are
        // obrec_DPI_slider_2 and obrec_DPI_edit_2, and a change in one has to reach the other with
        // the same number.
        slider->SetName((L"obrec_DPI_slider_" + std::to_wstring(n)).c_str());
        // The library's sliders stop at their maximum, which is 100 unless it is set. 10000 leaves
        // room for the values used here, up to 6500, so that any limit seen in the tests comes
        // from the handler.
        slider->SetMaxValue(10000);
        edit->SetName((L"obrec_DPI_edit_" + std::to_wstring(n)).c_str());
        m_row->Add(slider);
        m_row->Add(edit);
    }
    // Removing a control this way also destroys it, so neither pointer may be used after the pair
    // has gone. Without this step the shared window would keep the extra controls for later tests.
    ~RecoilDpiPair()
    {
        m_row->Remove(slider);
        m_row->Remove(edit);
    }
    CSliderUI* slider = new CSliderUI;  // owned by the row
    CEditUI* edit = new CEditUI;

private:
    CContainerUI* m_row;
};

TEST_F(MainWindow, DraggedRecoilDpiSliderShowsItsValueInItsEdit)
{
    RecoilDpiPair pair(Find(_T("G_light_label")), 2);
    CSliderUI* slider = pair.slider;
    CEditUI* edit = pair.edit;
    slider->SetValue(1600);
    TNotifyUI msg = {};
    msg.sType = _T("movevaluechanged");
    msg.pSender = slider;

    window->MoveValueChangedAsBuilt(msg);

    EXPECT_EQ(CDuiString(_T("1600")), edit->GetText());
}

// What is typed is brought into 200 to 6500 when the edit loses the focus: 50 becomes 200, 9000
// becomes 6500 and 1600 stays. Empty text and letters end at the lower limit, and twenty nines end
// at the upper limit instead of wrapping round to some other number.
TEST_F(MainWindow, RecoilDpiEditLeftHoldsAValueInTheSensorsRangeAndMovesItsSlider)
{
    RecoilDpiPair pair(Find(_T("G_light_label")), 3);
    CSliderUI* slider = pair.slider;
    CEditUI* edit = pair.edit;
    const struct {
        LPCTSTR typed;
        LPCTSTR shown;
    } cases[] = {{_T("50"), _T("200")},     {_T("9000"), _T("6500")}, {_T("abc"), _T("200")}, {_T(""), _T("200")},
                 {_T("1600"), _T("1600")}, {_T("-5"), _T("200")},    {_T("99999999999999999999"), _T("6500")}};
    for (const auto& c : cases) {
        edit->SetText(c.typed);
        TNotifyUI msg = {};
        msg.sType = _T("killfocus");
        msg.pSender = edit;
        window->KillFocusNotifyAsBuilt(msg);
        EXPECT_EQ(CDuiString(c.shown), edit->GetText()) << CDuiString(c.typed).GetData();
        // The slider must hold the corrected value and not the typed one, so that both controls
        // show the same DPI.
        EXPECT_EQ(_wtoi(c.shown), slider->GetValue()) << CDuiString(c.typed).GetData();
    }
}

TEST_F(MainWindow, LanguageItemSwitchesTheLanguageThroughTheRouting)
{
    COptionUI item;
    item.SetName(_T("language_option_item_1"));
    // The second argument keeps the option from sending its own notification. The recorded calls
    // then come only from the direct call below.
    item.Selected(true, false);
    TNotifyUI msg = {};
    msg.sType = _T("selectchanged");
    msg.pSender = &item;

    window->SelectChangedAsBuilt(msg);

    // Everything here is the routing's language switch, which ends by closing the language list.
    EXPECT_EQ(window->calls,
              (std::vector<std::string>{"ApplyLanguage(1)", "RefillPageKeyLists(1)", "ShowLanguageList(0)"}));
}

TEST_F(MainWindow, HookMessagesActOnlyOnTheRecordTheHookDelivers)
{
    struct Route {
        UINT message;
        const char* handler;
    } routes[] = {
        {WM_HOOK_KEY_SINGLEKEY_MSG, "OnHookSingleKey"},
        {WM_HOOK_KEY_KBMACRO_MSG, "OnHookKeyMacro"},
        {WM_HOOK_KEY_KBMACROLATER_MSG, "OnHookKeyMacroLater"},
        {WM_HOOK_KEY_KBMACROPREVIOUS_MSG, "OnHookKeyMacroPrevious"},
        {WM_HOOK_KEY_KBMACROSINGLE_MSG, "OnHookKeyMacroSingle"},
        {WM_HOOK_KEY_MSMACRO_MSG, "OnHookMouseMacro"},
        {WM_HOOK_KEY_MSMACROLATER_MSG, "OnHookMouseMacroLater"},
        {WM_HOOK_KEY_MSMACROPREVIOUS_MSG, "OnHookMouseMacroPrevious"},
        {WM_HOOK_KEY_MSMACROSINGLE_MSG, "OnHookMouseMacroSingle"},
    };
    KBDLLHOOKSTRUCT record = {};
    for (const Route& route : routes) {
        window->calls.clear();
        // The plain send and the delivery below use the same message, the same wParam and the same
        // record. The only difference is the way in, so the test shows that a correct-looking
        // message is not enough for the handler to run.
        Send(route.message, WM_KEYDOWN, reinterpret_cast<LPARAM>(&record));
        EXPECT_TRUE(window->calls.empty()) << route.handler << " ran for a record nobody delivered";
        HookDelivery::Deliver(hwnd, route.message, WM_KEYDOWN, &record);
        EXPECT_EQ(window->calls, std::vector<std::string>{route.handler});
    }
    window->calls.clear();
    // This message is delivered properly too, yet none of the recorded handlers belongs to it.
    HookDelivery::Deliver(hwnd, WM_HOOK_KEY_HITKEY_MSG, WM_KEYDOWN, &record);
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(MainWindow, CopyDataIsCutToItsBuffers)
{
    AudioHelperWindow helperWindow;
    const WPARAM helper = reinterpret_cast<WPARAM>(helperWindow.Handle());
    // The block is 1000 bytes longer than the 2000 compared below, so the copy has to be cut.
    // Multiplying by the odd number 7 gives 256 different bytes in a row (index 37 gives 259,
    // stored as 3), so a copy that starts at the wrong place does not match.
    std::vector<BYTE> spectrum(3000);
    for (size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = static_cast<BYTE>(i * 7);
    COPYDATASTRUCT data = {1, static_cast<DWORD>(spectrum.size()), spectrum.data()};
    Send(WM_COPYDATA, helper, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(window->Called("OnSpectrumData"));
    EXPECT_EQ(std::memcmp(window->Spectrum(), spectrum.data(), 2000), 0);

    // Eight integers are 32 bytes, and the first 24, which is six integers, are compared. The size
    // sent is again larger than what is kept.
    int32_t keyboard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    data = {2, sizeof(keyboard), keyboard};
    Send(WM_COPYDATA, helper, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(window->Called("OnKeyboardData"));
    EXPECT_EQ(std::memcmp(window->KeyboardData(), keyboard, 24), 0);

    window->calls.clear();
    // A block of length zero with a known kind, and a block with kind 3, which is neither spectrum
    // nor keyboard data, must both end without a handler call.
    data = {1, 0, spectrum.data()};
    Send(WM_COPYDATA, helper, reinterpret_cast<LPARAM>(&data));
    data = {3, 10, spectrum.data()};
    Send(WM_COPYDATA, helper, reinterpret_cast<LPARAM>(&data));
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(MainWindow, CopyDataFromAnyWindowButTheHelperIsIgnored)
{
    AudioHelperWindow helperWindow;
    window->calls.clear();
    // 0x55 is a marker. The spectrum sent in the test before starts with 0, so finding 0x55 in the
    // first byte would mean that a refused block was copied all the same.
    std::vector<BYTE> spectrum(2000, 0x55);
    COPYDATASTRUCT data = {1, static_cast<DWORD>(spectrum.size()), spectrum.data()};
    // The senders are no window, the main window itself and a number that stands for no helper.
    // Each tries kind 1 and then kind 2, and the kind is set back to 1 for the next sender.
    for (WPARAM sender : {WPARAM(0), reinterpret_cast<WPARAM>(hwnd), WPARAM(0x1234)}) {
        Send(WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data));
        data.dwData = 2;
        Send(WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&data));
        data.dwData = 1;
    }
    EXPECT_TRUE(window->calls.empty());
    EXPECT_NE(0x55, window->Spectrum()[0]);
}

// A DPI change carries the system's rectangle; copies posted or sent by another program carry pointers
// into nothing and change nothing.
TEST_F(MainWindow, DpiChangeFromAnotherProgramIsIgnored)
{
    // The DPI and the window size are kept before the attempts. If one of them were honoured, the
    // DPI would go to 192, and the rectangle below would shrink the window to a width of 10.
    const int dpi = window->Manager().GetDPIObj()->GetDPI();
    RECT before;
    GetWindowRect(hwnd, &before);
    const LPARAM bogus = 0x20;
    PostMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), bogus);
    // A posted message has no effect until the queue is handled, so the test pumps before it goes
    // on.
    PumpFor(50);
    // Sent from another thread, as another process would: a bad pointer, and a rectangle of the sender's.
    RECT suggested = {0, 0, 10, 10};
    for (const LPARAM lParam : {bogus, reinterpret_cast<LPARAM>(&suggested)}) {
        // A message from another thread is handled only while this thread pumps. The two-second
        // limit makes sure that the sender ends in any case, so join cannot wait for ever.
        std::thread sender(
            [&] { SendMessageTimeoutW(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), lParam, 0, 2000, nullptr); });
        // Pumping has to come before join. The other way round, this thread would sit in join
        // while the sender waits for it, until the sender's limit ran out.
        PumpFor(100);
        sender.join();
    }

    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(window->Manager().GetDPIObj()->GetDPI(), dpi);
    RECT after;
    GetWindowRect(hwnd, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(MainWindow, PrivateMessagesReachTheirHandlers)
{
    Send(UIMSG_TRAYICON, 0, WM_LBUTTONUP);
    EXPECT_TRUE(window->Called("OnTrayIconMessage(0," + std::to_string(WM_LBUTTONUP) + ")"));
    Send(UIMSG_LANGUAGE_CHANGED, 1);
    EXPECT_TRUE(window->Called("ApplyLanguage(1)"));
    EXPECT_TRUE(window->Called("RefillPageKeyLists(1)"));
    Send(UIMSG_OPEN_SETTINGS);
    EXPECT_TRUE(window->Called("OpenSetWnd(1)"));
    Send(UIMSG_SHOW_MODIFY_TIP, 1);
    EXPECT_TRUE(window->Called("ShowModifyTip(1)"));
    Send(UIMSG_FIRMWARE_INFO_CHANGED, 7);
    EXPECT_TRUE(window->Called("ShowFirmwareInfo(7)"));

    CControlUI* progress = Find(_T("setting_progress"));
    ASSERT_NE(progress, nullptr);
    // Hidden first, so that the message has to show it. In the same way the button gets an image
    // before the badge message, because clearing an empty image would prove nothing.
    progress->SetVisible(false);
    Send(UIMSG_SHOW_SETTING_PROGRESS);
    EXPECT_TRUE(progress->IsVisible());

    CControlUI* setButton = Find(_T("setbtn"));
    setButton->SetForeImage(_T("common/badge.png"));
    Send(UIMSG_CLEAR_UPDATE_BADGE);
    EXPECT_EQ(CDuiString(setButton->GetForeImage()), CDuiString(_T("")));
}

TEST_F(MainWindow, GatedMessagesNeedTheProgramsOwnSenderAndAValidIndex)
{
    // These four messages are sent with plain SendMessageW and valid values, so only the missing
    // mark of the program's own sender can be the reason for refusing them.
    Send(UIMSG_DEVICE_ARRIVED, 3);
    Send(UIMSG_DEVICE_REMOVED, 3);
    Send(UIMSG_DEVICE_PRESENCE, 5, 1);
    Send(UIMSG_KEY_CAPTURE, 1);
    EXPECT_TRUE(window->calls.empty()) << "unmarked senders were honoured";

    OwnMessages::Send(hwnd, UIMSG_DEVICE_ARRIVED, 3, 0);
    OwnMessages::Send(hwnd, UIMSG_DEVICE_REMOVED, 3, 0);
    OwnMessages::Send(hwnd, UIMSG_DEVICE_PRESENCE, 5, 1);
    OwnMessages::Send(hwnd, UIMSG_KEY_CAPTURE, 1, 0);
    OwnMessages::Send(hwnd, UIMSG_KEY_CAPTURE, 0, 0);
    // The same values now pass, and each message reaches its handler with both parameters in the
    // order in which it was sent.
    EXPECT_EQ(window->calls, (std::vector<std::string>{"OnDeviceArrived(3,0)", "OnDeviceRemoved(3,0)",
                                                       "OnDevicePresence(5,1)", "SetKeyCapture(1)",
                                                       "SetKeyCapture(0)"}));

    window->calls.clear();
    // The first invalid index is the count itself, because valid ones run from 0 to count - 1. The
    // sender is the program's own here, so the mark does not replace the range check. For key
    // capture only 0 and 1 are valid, so 7 is refused.
    OwnMessages::Send(hwnd, UIMSG_DEVICE_ARRIVED, kSupportedInterfaceCount, 0);
    OwnMessages::Send(hwnd, UIMSG_DEVICE_PRESENCE, kModelCount, 1);
    OwnMessages::Send(hwnd, UIMSG_KEY_CAPTURE, 7, 0);
    // This message and the language message are accepted from any sender, so their range check
    // alone decides. Language -1 arrives as a very large unsigned number and has to be refused at
    // the upper end, and 2 is refused as well.
    Send(UIMSG_FIRMWARE_INFO_CHANGED, kModelCount);
    // Any program may post the language message: an index outside the language list switches nothing.
    for (WPARAM language : {WPARAM(99999), static_cast<WPARAM>(-1), WPARAM(2)})
        Send(UIMSG_LANGUAGE_CHANGED, language);
    EXPECT_TRUE(window->calls.empty()) << "an index out of range was used";
}

// The message bar says that a device does not answer while any device does not; it goes when the last one
// answers again.
TEST_F(MainWindow, MessageBarShowsWhileADeviceDoesNotAnswer)
{
    CControlUI* bar = Find(_T("msg_bos_layout"));
    ASSERT_NE(bar, nullptr);
    bar->SetVisible(false);
    // The second parameter is 0 when a device does not answer and 1 when it does. Devices 5 and 7
    // fall silent, 5 comes back and the bar stays for 7, and only the answer of 7 hides it.
    Send(UIMSG_DEVICE_ANSWERING, 5, 0);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_EQ(CDuiString(Find(_T("MessageText"))->GetText()),
              CDuiString(CResourceManager::GetInstance()->GetText(_T("device_not_answering_text"))));
    Send(UIMSG_DEVICE_ANSWERING, 7, 0);
    Send(UIMSG_DEVICE_ANSWERING, 5, 1);
    EXPECT_TRUE(bar->IsVisible()) << "the other device still does not answer";
    Send(UIMSG_DEVICE_ANSWERING, kModelCount, 1);  // no such device: ignored
    EXPECT_TRUE(bar->IsVisible());
    Send(UIMSG_DEVICE_ANSWERING, 7, 1);
    EXPECT_FALSE(bar->IsVisible());
    // A repeated answer must change nothing. The silent devices have to be remembered one by one,
    // because a plain count would drop below zero here and be wrong from then on. The test also
    // ends with all devices answering, since the shared window keeps this state.
    Send(UIMSG_DEVICE_ANSWERING, 7, 1);
    EXPECT_FALSE(bar->IsVisible());
}

TEST_F(MainWindow, KeyCaptureRunsOnlyForTheProgramsOwnSenderAndEndsWhenTheUserMovesOn)
{
    // From here on the capture switches the actual keyboard hook, which the checks below ask
    // about. SetUp does not reset this flag, so the last line of the test has to.
    window->realKeyCapture = true;
    Send(UIMSG_KEY_CAPTURE, 1);
    EXPECT_FALSE(CDeviceHook::IsKeyboardHookInstalled()) << "another program switched the keyboard hook on";

    // The handler goes by the sender's name, so a bare control with the right name can stand in
    // for the page's key edit.
    CControlUI keyEdit;
    keyEdit.SetName(_T("keyset_keyboard_text_edit"));
    TNotifyUI leave = {};
    leave.sType = DUI_MSGTYPE_KILLFOCUS;
    leave.pSender = &keyEdit;
    struct Ending {
        const char* name;
        std::function<void()> act;
    };
    const Ending endings[] = {
        {"the key edit loses the focus", [&] { EXPECT_TRUE(window->KillFocusAsBuilt(leave)); }},
        {"the window is deactivated", [&] { Send(WM_ACTIVATE, WA_INACTIVE, 0); }},
        {"another page is chosen", [&] { window->SelectOptionTabAsBuilt(4); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        // Each ending stops the capture, so it has to be started again on every pass. The two
        // assertions make sure that the checks after the ending do not pass merely because the
        // capture never ran.
        OwnMessages::Send(hwnd, UIMSG_KEY_CAPTURE, 1, 0);
        ASSERT_TRUE(CDeviceHook::IsKeyboardHookInstalled());
        ASSERT_TRUE(window->KeyCapturing());
        Send(UIMSG_KEY_CAPTURE, 0);  // not the program's own: the capture goes on
        EXPECT_TRUE(CDeviceHook::IsKeyboardHookInstalled());
        ending.act();
        EXPECT_FALSE(CDeviceHook::IsKeyboardHookInstalled());
        EXPECT_FALSE(window->KeyCapturing());
    }
    // The record is not cleared between the endings, so this asks whether the key was saved at
    // least once over all three.
    EXPECT_TRUE(window->Called("OnSaveKeyAssignment"));
    window->realKeyCapture = false;
}

TEST(MainWindowMenu, ClickTakesOnlyTheProgramsOwnRecords)
{
    PrepareUi();
    // This test has its own window, because the exit command destroys it and the shared one must
    // live on for the other tests.
    auto window = std::make_unique<RecordingMainWnd>();
    ASSERT_TRUE(window->CreateAndInit());
    HWND hwnd = window->GetHWND();
    window->calls.clear();
    window->RemoveTrayIcon();
    auto Send = [hwnd](UINT message, WPARAM wParam) { return SendMessageW(hwnd, message, wParam, 0); };

    // A null record must be accepted as a message and lead to no command.
    Send(WM_MENUCLICK, 0);
    // A record from elsewhere (no token): neither read for its command nor freed.
    MenuCmd forged = {};
    wcscpy(forged.szName, L"about_menu");
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(&forged));
    Send(WM_MENUCLICK, 0x10);  // not even readable memory
    EXPECT_TRUE(window->calls.empty());
    EXPECT_STREQ(forged.szName, L"about_menu");

    // Once a record carries the token, the window takes it over and frees it, so it must come from
    // calloc and the test must not touch it after the send. The zeroed memory also ends both
    // strings. The mixed case in the name shows that this command is matched without regard to
    // case.
    auto* own = static_cast<MenuCmd*>(calloc(1, sizeof(MenuCmd)));
    wcscpy(own->szName, L"About_Menu");
    wcscpy(own->szUserData, MenuRecords::Token());
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(own));
    EXPECT_TRUE(window->Called("OpenAboutWnd"));

    window->calls.clear();
    auto* exitWithOtherCase = static_cast<MenuCmd*>(calloc(1, sizeof(MenuCmd)));
    // Unlike the other commands, exit is matched exactly: Exit with a capital has the right token
    // and still does nothing.
    wcscpy(exitWithOtherCase->szName, L"Exit");
    wcscpy(exitWithOtherCase->szUserData, MenuRecords::Token());
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(exitWithOtherCase));
    EXPECT_TRUE(window->calls.empty());
    EXPECT_TRUE(IsWindow(hwnd));

    auto* exitItem = static_cast<MenuCmd*>(calloc(1, sizeof(MenuCmd)));
    wcscpy(exitItem->szName, L"exit");
    wcscpy(exitItem->szUserData, MenuRecords::Token());
    Send(WM_MENUCLICK, reinterpret_cast<WPARAM>(exitItem));
    EXPECT_TRUE(window->Called("CloseHelperWindows"));
    // The window need not be gone when the send returns, so the loop runs until the handle is dead
    // or five seconds have passed.
    PumpUntil([hwnd] { return !IsWindow(hwnd); }, 5000);
    EXPECT_FALSE(IsWindow(hwnd)) << "exit closes the main window";
    // Closing by the menu must go through the same stop as any other end, which clears the events
    // of all slots.
    for (int slot = 0; slot < kThreadSlotCount; ++slot)
        EXPECT_EQ(window->GetThreadSlot(slot).stopEvent, nullptr);
    window.reset();
    DrainQuit();
}

TEST_F(MainWindow, MenuCommandsStartRecordingAndInsertActions)
{
    window->OnMenuCommand(_T("left_click"));
    EXPECT_TRUE(window->calls.empty()) << "no current device page: nothing";

    window->currentModel = 5;
    struct Case {
        LPCTSTR item;
        std::vector<std::string> calls;
    } cases[] = {
        {_T("redio_previous_record_time"), {"StartMacroRecording(1,8)"}},
        {_T("REDIO_PREVIOUS_CONSTANT_TIME"), {"StartMacroRecording(2,8)"}},
        {_T("redio_previous_ignore_time"), {"StartMacroRecording(3,8)"}},
        {_T("redio_later_record_time"), {"StartMacroRecording(1,16)"}},
        {_T("redio_later_constant_time"), {"StartMacroRecording(2,16)"}},
        {_T("redio_later_ignore_time"), {"StartMacroRecording(3,16)"}},
        {_T("macro_action_edit"), {"StartMacroRecording(3,32)"}},
        {_T("left_down"), {"Insert(0,down)", "SaveCurrentMacro"}},
        {_T("middle_up"), {"Insert(1,up)", "SaveCurrentMacro"}},
        {_T("right_click"), {"Insert(2,down)", "Insert(2,up)", "SaveCurrentMacro"}},
        {_T("forward_click"), {"Insert(3,down)", "Insert(3,up)", "SaveCurrentMacro"}},
        {_T("back_down"), {"Insert(4,down)", "SaveCurrentMacro"}},
        {_T("about_menu"), {"OpenAboutWnd"}},
        {_T("setwnd_menu"), {"OpenSetWnd(1)"}},
        {_T("no_such_item"), {}},
    };
    for (const Case& c : cases) {
        window->calls.clear();
        window->OnMenuCommand(c.item);
        EXPECT_EQ(window->calls, c.calls) << CDuiString(c.item).GetData();
    }

    // With a custom delay set, the record_time items start with 2, as the constant_time items do,
    // instead of 1. The previous item also disables the two save buttons first, which the later
    // item does not.
    window->customDelay = true;
    window->calls.clear();
    window->OnMenuCommand(_T("redio_previous_record_time"));
    EXPECT_EQ(window->calls, (std::vector<std::string>{"EnableKeySaveButtons(0,0)", "StartMacroRecording(2,8)"}));
    window->calls.clear();
    window->OnMenuCommand(_T("redio_later_record_time"));
    EXPECT_EQ(window->calls, (std::vector<std::string>{"StartMacroRecording(2,16)"}));
}

TEST_F(MainWindow, TimersRunTheirActionOnceAndThePollRearmsItself)
{
    struct Case {
        UINT_PTR id;
        const char* action;
    } cases[] = {
        {TIMER_SHOW_TRAY_MENU, "ShowTrayMenu"},        {TIMER_APPLY_PROFILE, "ApplySelectedProfile"},
        {TIMER_RESTORE_GAME_LIGHT, "RestoreGameLight"}, {TIMER_HIDE_MODIFY_TIP, "ShowModifyTip(0)"},
        {TIMER_FIRMWARE_CHECK, "CheckAnnouncedFirmware"},
    };
    for (const Case& c : cases) {
        window->calls.clear();
        // With a period of 10 ms, a timer that is not stopped could fire many times in the 200 ms
        // pumped below. A count of exactly one therefore shows that the handler stops its timer.
        SetTimer(hwnd, c.id, 10, nullptr);
        PumpFor(200);
        EXPECT_EQ(window->Count(c.action), 1) << c.action << " must run once per arming";
    }
    window->calls.clear();
    Send(WM_TIMER, 1001);  // not a main-window timer: left to the library
    EXPECT_TRUE(window->calls.empty());

    // The settings poll runs, then comes back every 500 ms.
    Send(WM_TIMER, TIMER_POLL_SETTINGS);
    EXPECT_EQ(window->Count("ReadLanguageSetting"), 1);
    // The first run was sent by hand, so a second one can only come from the timer that the
    // handler armed. Two seconds leave room for several periods on a slow machine.
    PumpUntil([this] { return window->Count("ReadLanguageSetting") >= 2; }, 2000);
    EXPECT_GE(window->Count("ReadLanguageSetting"), 2);
}

TEST_F(MainWindow, SettingsPollSwitchesLanguageAndShowsTheChosenDevice)
{
    // The start language is fixed at 0, so that the setting of 1 below is a change whatever the
    // order of the tests. The record is cleared next because this switch is recorded too.
    Send(UIMSG_LANGUAGE_CHANGED, 0);  // whatever language an earlier test left
    window->calls.clear();
    window->languageSetting = 1;
    Send(WM_TIMER, TIMER_POLL_SETTINGS);
    EXPECT_TRUE(window->Called("ApplyLanguage(1)"));
    EXPECT_FALSE(window->Called("ReadDeviceIndexSetting")) << "no current page: the device index is not read";

    window->calls.clear();
    // With a page chosen, the poll also reads the device index. The language was switched to 1 by
    // the poll before and the setting is still 1, so it must not be applied again.
    window->currentModel = 7;
    window->deviceIndexSetting = 9;
    Send(WM_TIMER, TIMER_POLL_SETTINGS);
    EXPECT_FALSE(window->Called("ApplyLanguage(1)")) << "unchanged language: no switch";
    EXPECT_TRUE(window->Called("ReadDeviceIndexSetting"));
}

TEST_F(MainWindow, SuspendStopsRoutingUntilResume)
{
    // Suspend switches the light control off at the devices. From then on the window drops its
    // private messages, its timers and the game messages alike.
    Send(WM_POWERBROADCAST, PBT_APMSUSPEND);
    EXPECT_TRUE(window->Called("SetLightControlFlag(0)"));
    window->calls.clear();
    Send(UIMSG_OPEN_SETTINGS);
    Send(WM_TIMER, TIMER_APPLY_PROFILE);
    Send(WM_GAME_START, 0, 1);
    EXPECT_TRUE(window->calls.empty());

    // Resume has to be handled although routing is stopped, or the window would stay deaf. It also
    // has to happen before the test ends, since the other tests use the same window.
    Send(WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
    EXPECT_TRUE(window->Called("SetLightControlFlag(1)"));
    Send(UIMSG_OPEN_SETTINGS);
    EXPECT_TRUE(window->Called("OpenSetWnd(1)"));
}

// The drop-down closes a message caused, leaving aside focus notifications the click may also raise.
std::vector<std::string> DropDownCloses(const RecordingMainWnd& window)
{
    std::vector<std::string> closes;
    // rfind with position 0 looks only at the start of the text, so this is a test for a prefix.
    // It takes in the four numbered drop-downs and the language list with any argument.
    for (const auto& call : window.calls)
        if (call.rfind("CloseDropDown", 0) == 0 || call.rfind("ShowLanguageList", 0) == 0)
            closes.push_back(call);
    return closes;
}

TEST_F(MainWindow, ClicksAndWheelCloseTheDropDownLists)
{
    const std::vector<std::string> all = {"CloseDropDown1", "CloseDropDown2", "CloseDropDown3", "CloseDropDown4",
                                          "ShowLanguageList(0)"};
    // Every model's tab exists from start-up; the row is emptied for the no-tab case and filled again.
    auto* tabs = static_cast<CContainerUI*>(Find(_T("device_select_layout"))->GetInterface(_T("Container")));
    std::vector<CControlUI*> deviceTabs;
    // The tabs are taken from the front and added back in the same order, so the row ends as it
    // was. The second argument of RemoveAt keeps the control alive; without it the row would
    // destroy the tab and the saved pointer would be dead.
    while (tabs->GetCount() > 0) {
        deviceTabs.push_back(tabs->GetItemAt(0));
        tabs->RemoveAt(0, true);
    }
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(600, 400));
    // Each left press is followed by its release, so that no button is left held down for the next
    // step.
    Send(WM_LBUTTONUP, 0, MAKELPARAM(600, 400));
    EXPECT_TRUE(DropDownCloses(*window).empty()) << "no device tab: a left click closes nothing";
    for (CControlUI* deviceTab : deviceTabs) tabs->Add(deviceTab);

    window->calls.clear();
    Send(WM_RBUTTONDOWN, 0, MAKELPARAM(600, 400));
    EXPECT_EQ(DropDownCloses(*window), all);

    window->calls.clear();
    window->SetOutsideFlags(0);
    Send(WM_MBUTTONDOWN, 0, MAKELPARAM(600, 400));
    EXPECT_TRUE(DropDownCloses(*window).empty()) << "the pointer is inside every list";

    window->calls.clear();
    // One notch of the wheel goes in the high word of wParam. The pointer still counts as inside
    // the lists here, which is what separates the wheel from the clicks.
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(600, 400));
    EXPECT_EQ(DropDownCloses(*window), (std::vector<std::string>{"CloseDropDown1", "CloseDropDown2",
                                                                 "CloseDropDown3", "CloseDropDown4"}))
        << "the wheel closes the mouse page's lists whatever the flags and leaves the language list";

    CControlUI* tab = new CControlUI();
    tabs->Add(tab);
    window->SetOutsideFlags(1);
    window->calls.clear();
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 740));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 740));
    EXPECT_EQ(DropDownCloses(*window), all);
    // Remove destroys the added tab as well, so there is nothing to delete, and the row again
    // holds just its own tabs.
    tabs->Remove(tab);
}

TEST_F(MainWindow, ActivationIsPushedToTheDevices)
{
    // SetUp turns this record off, so it has to be turned on before the first activation message.
    window->recordActivation = true;
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_TRUE(window->Called("SetWindowActiveFlag(0)"));
    Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_TRUE(window->Called("SetWindowActiveFlag(1)"));
}

TEST_F(MainWindow, NotificationsAreDispatchedByType)
{
    const struct {
        LPCTSTR type;
        const char* handler;
    } cases[] = {
        {_T("windowsize"), "OnWindowSize"},       {_T("colorchanged"), "OnColorChanged"},
        {_T("click"), "OnClickNotify"},           {_T("msleave"), "OnMouseLeaveItem"},
        {_T("msenter"), "OnMouseEnterItem"},      {_T("selectchanged"), "OnSelectChanged"},
        {_T("valuechanged"), "OnValueChanged"},   {_T("movevaluechanged"), "OnMoveValueChanged"},
        {_T("itemselect"), "OnItemSelect"},       {_T("itemclick"), "OnItemClick"},
        {_T("textchanged"), "OnTextChanged"},     {_T("killfocus"), "OnKillFocusNotify"},
        {_T("click_select_end"), "OnClickSelectEnd"},
    };
    CControlUI* sender = Find(_T("device_set_btn"));
    for (const auto& c : cases) {
        window->calls.clear();
        TNotifyUI msg = {};
        msg.sType = c.type;
        msg.pSender = sender;
        window->Notify(msg);
        // The list must hold exactly one entry, so a type that reached a second handler as well
        // would fail just like one that reached none.
        EXPECT_EQ(window->calls, std::vector<std::string>{c.handler}) << CDuiString(c.type).GetData();
    }
    // These types have no handler among the recorded ones. Click with a capital shows that types
    // are compared exactly, so it is not taken for click.
    for (LPCTSTR type : {_T("click_wpremove"), _T("click_wpedit"), _T("click_wpadd"), _T("Click")}) {
        window->calls.clear();
        TNotifyUI msg = {};
        msg.sType = type;
        msg.pSender = sender;
        window->Notify(msg);
        EXPECT_TRUE(window->calls.empty()) << CDuiString(type).GetData();
    }
}

TEST_F(MainWindow, ControlTagsCreateTheirClassesWhateverTheCase)
{
    for (LPCTSTR tag : {_T("TolvarenMouseDevice"), _T("tolvarenmousedevice"), _T("SELECTPANEL"), _T("DeviceProfile"),
                        _T("PerformanceControl")}) {
        // CreateControl hands over a new control that belongs to no container, so the test has to
        // delete it.
        std::unique_ptr<CControlUI> control(window->CreateControl(tag));
        EXPECT_NE(control, nullptr) << CDuiString(tag).GetData();
    }
    EXPECT_EQ(window->CreateControl(_T("NoSuchTag")), nullptr);
    // The start of a known tag is not enough. The whole tag has to match, though its case does not
    // matter.
    EXPECT_EQ(window->CreateControl(_T("TolvarenMouse")), nullptr);
}

TEST_F(MainWindow, SkinChangeSetsColourOrImageOfTheRoot)
{
    CControlUI* root = Find(_T("root"));
    SkinChangedParam colour;
    // With the colour flag set, the colour is used and the image is emptied. Without it, the image
    // is used and the colour goes to 0. Both halves are checked because a value left from the
    // previous skin would still be painted.
    colour.color = true;
    colour.bkcolor = 0xFF102030;
    EXPECT_EQ(window->Receive(colour), 1);
    EXPECT_EQ(root->GetBkColor(), 0xFF102030u);
    EXPECT_EQ(CDuiString(root->GetBkImage()), CDuiString(_T("")));

    SkinChangedParam image;
    image.bgimage = _T("common/background.png");
    window->Receive(image);
    EXPECT_EQ(root->GetBkColor(), 0u);
    EXPECT_EQ(CDuiString(root->GetBkImage()), CDuiString(_T("common/background.png")));
}

// The background image the user chose is back when the program starts again; a choice of an image that is
// gone, or the default, leaves the layout's own.
TEST(MainWindowSkin, TheChosenBackgroundIsBackAfterARestart)
{
    PrepareUi();
    const std::wstring ini = GetAppDataPath() + L"main.ini";
    const std::wstring saved = ini + L".test-saved";
    // The user's own settings file is put aside, since the test writes to the real one. A failed
    // copy is taken to mean that there was none, and then nothing is put back at the end.
    const bool existed = CopyFileW(ini.c_str(), saved.c_str(), FALSE) != FALSE;
    const struct {
        bool chosen;
        const wchar_t* image;
        const wchar_t* shown;
    } cases[] = {
        {true, L"common/background_green.png", L"common/background_green.png"},
        {true, L"common/no_such_picture.png", L"common/background.png"},
        {false, L"common/background.png", L"common/background.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.image));
        // The choice has to be on disk before the window is created, because start-up is what
        // reads it. For that reason each case builds a new window.
        ASSERT_TRUE(skinchoice::Record(ini, c.chosen, c.image));
        auto window = std::make_unique<RecordingMainWnd>();
        ASSERT_TRUE(window->CreateAndInit());
        CControlUI* root = window->Manager().FindControl(_T("root"));
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(std::wstring(root->GetBkImage()), std::wstring(c.shown));
        EndWindow(*window);
    }
    // The test's file must be deleted first, because MoveFileW does not replace an existing file.
    DeleteFileW(ini.c_str());
    if (existed) MoveFileW(saved.c_str(), ini.c_str());
}

TEST_F(MainWindow, NoDeviceViewShowsWhileNoTabIsVisible)
{
    CControlUI* noDevice = Find(_T("No_device_Link"));
    // Hidden beforehand, so that the update has to bring the view back. No device is connected
    // here, so no tab is visible.
    noDevice->SetVisible(false);
    window->UpdateNoDeviceView();
    EXPECT_TRUE(noDevice->IsVisible());
}

TEST_F(MainWindow, FoldersEndWithABackslash)
{
    const CDuiString data = window->GetAppDataFolder();
    // Six characters are the folder name with a backslash on both sides, so the check covers the
    // separator before the name as well as the one at the end.
    EXPECT_EQ(data.Right(6), CDuiString(_T("\\Ivra\\")));
    EXPECT_NE(GetFileAttributesW(data), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(CMainWnd::GetDefaultDataFolder(), CPaintManagerUI::GetInstancePath() + _T("DefaultData\\"));
}

// In these cases 144 comes only when the width is above 1920 and the height is above 1200. 2560 by
// 1200 stays at 96 because only its width is larger, and 1921 by 1201 is just past both limits.
TEST(WindowPlacement, DpiFollowsTheMonitorSize)
{
    EXPECT_EQ(DpiForMonitorSize(1920, 1200), 96);
    EXPECT_EQ(DpiForMonitorSize(1920, 1080), 96);
    EXPECT_EQ(DpiForMonitorSize(2560, 1200), 96);
    EXPECT_EQ(DpiForMonitorSize(1921, 1201), 144);
    EXPECT_EQ(DpiForMonitorSize(2560, 1440), 144);
}

// A discovery-thread stand-in that keeps handing work to the UI thread synchronously until it is stopped.
std::atomic<HWND> g_target{nullptr};
// Both globals are atomic because the worker thread uses them while the test thread writes the
// target and reads the count.
std::atomic<int> g_sends{0};

// Waiting 1 ms on the stop event serves as both the pause and the stop check. Each send blocks
// this thread until the window's thread has handled the message, and that is what makes the stop
// difficult.
unsigned __stdcall SendingScanThread(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    while (WaitForSingleObject(param->stopEvent, 1) == WAIT_TIMEOUT) {
        OwnMessages::Send(g_target, UIMSG_DEVICE_REMOVED, 0, 0);
        ++g_sends;
    }
    // One more hand-over after the stop was seen, as a pass that was under way would make.
    OwnMessages::Send(g_target, UIMSG_DEVICE_REMOVED, 0, 0);
    return 0;
}

TEST(MainWindowShutdown, StopsEveryThreadEvenOneBlockedInSendMessage)
{
    PrepareUi();
    auto window = std::make_unique<RecordingMainWnd>();
    window->SetDeviceScanProc(SendingScanThread);
    ASSERT_TRUE(window->CreateAndInit());
    HWND hwnd = window->GetHWND();
    g_target = hwnd;
    // The stop is measured only after the worker has been through its loop several times, so that
    // it is really at work when the window is destroyed.
    ASSERT_TRUE(PumpUntil([] { return g_sends.load() >= 3; }, 5000));

    HANDLE scanThread = nullptr;
    // The window lets go of its own thread handle when it stops the worker. The copy keeps the
    // thread object readable, so that its end and its exit code can be checked afterwards.
    DuplicateHandle(GetCurrentProcess(), window->GetThreadSlot(0).thread, GetCurrentProcess(), &scanThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
    window->RemoveTrayIcon();
    ShowWindow(hwnd, SW_HIDE);  // paid here, not in the measured stop
    const ULONGLONG started = GetTickCount64();
    // The stop runs on this thread while the worker may be blocked in a send to it. The wait
    // inside therefore has to let sent messages through, or each thread would wait for the other
    // until a time-out.
    DestroyWindow(hwnd);
    EXPECT_LT(GetTickCount64() - started, 1500u) << "the stop waits for a thread, not for a time-out";
    EXPECT_EQ(WaitForSingleObject(scanThread, 0), WAIT_OBJECT_0);
    // The start value is not 0, so if the exit code could not be read the check would fail instead
    // of passing by chance.
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(scanThread, &code);
    EXPECT_EQ(code, 0u) << "the thread ran to its own end instead of being terminated";
    CloseHandle(scanThread);
    for (int slot = 0; slot < kThreadSlotCount; ++slot) {
        EXPECT_EQ(window->GetThreadSlot(slot).thread, nullptr);
        EXPECT_EQ(window->GetThreadSlot(slot).param, nullptr);
    }
    window.reset();
    DrainQuit();
}

// A discovery-thread stand-in that ignores its stop until the test lets it go, then reads its parameter.
HANDLE g_letStubbornGo = nullptr;
// Minus one means that the worker has not looked yet. Later it is 1 if the stop event was set when
// the worker read it, and 0 if not.
std::atomic<int> g_stubbornSawStop{-1};

unsigned __stdcall StubbornScanThread(void* argument)
{
    auto* param = static_cast<ThreadParam*>(argument);
    // This wait has no limit, so the thread ends only after the test has set the event. The
    // parameter is read after the wait, at a time when the window has already been destroyed.
    WaitForSingleObject(g_letStubbornGo, INFINITE);
    g_stubbornSawStop = WaitForSingleObject(param->stopEvent, 0) == WAIT_OBJECT_0 ? 1 : 0;
    return 0;
}

TEST(MainWindowShutdown, AWorkerThatIgnoresItsStopEndsTheProcessWithoutFreeingItsData)
{
    PrepareUi();
    g_letStubbornGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto window = std::make_unique<RecordingMainWnd>();
    window->SetDeviceScanProc(StubbornScanThread);
    ASSERT_TRUE(window->CreateAndInit());
    HWND hwnd = window->GetHWND();
    window->RemoveTrayIcon();
    ShowWindow(hwnd, SW_HIDE);

    const ULONGLONG started = GetTickCount64();
    // The light-sync worker ends normally, but the scan worker stays blocked. The stop has to give
    // it its time of at least four seconds and then give up before eight.
    DestroyWindow(hwnd);
    const ULONGLONG took = GetTickCount64() - started;
    EXPECT_LT(took, 8000u) << "the stop has a bound";
    EXPECT_GE(took, 4000u) << "the worker got its full time first";
    // The end of the process is only counted by the test's window, which lets the test carry on
    // and look at what was kept.
    EXPECT_EQ(window->liveWorkerEnds, 1);
    const ThreadSlot& scan = window->GetThreadSlot(kDeviceScanSlot);
    EXPECT_NE(scan.param, nullptr) << "the live worker's parameter is kept";
    EXPECT_NE(scan.stopEvent, nullptr);
    EXPECT_EQ(window->GetThreadSlot(kLightSyncSlot).param, nullptr) << "ended workers are released";

    // The order matters: let the worker go, wait until its thread has ended, and only then delete
    // the window. The worker still reads its parameter and the stop event, so deleting the window
    // earlier would take them away under it.
    SetEvent(g_letStubbornGo);
    ASSERT_EQ(WaitForSingleObject(scan.thread, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(g_stubbornSawStop.load(), 1);
    window.reset();
    DrainQuit();
    CloseHandle(g_letStubbornGo);
}

}  // namespace

namespace {

// The "modified" tip: shown with the left padding of the language (a centre worked out for one without an
// entry) and hidden again by its timer a second later.
TEST_F(MainWindow, ModifyTipIsPlacedByLanguageAndHiddenByItsTimer)
{
    CControlUI* row = Find(_T("modify_tip_layout"));
    CControlUI* tip = Find(_T("modify_tip"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(tip, nullptr);
    const int previousLanguage = window->GetLanguageIndex();
    struct Case {
        int language;
        LONG left;
    };
    // Languages 2, 0 and 10 have an entry of their own. Language 11 has none, so its padding is
    // worked out: 380 / 2 is 190, 1200 - 190 is 1010, and half of that is 505.
    for (const Case& c : {Case{2, 350}, Case{0, 410}, Case{10, 379}, Case{11, (1200 - 380 / 2) / 2}}) {
        SCOPED_TRACE(c.language);
        window->UseLanguage(c.language);
        window->calls.clear();
        window->RealShowModifyTip(1);
        EXPECT_TRUE(row->IsVisible());
        EXPECT_EQ(c.left, tip->GetPadding().left);
        EXPECT_EQ(0, tip->GetPadding().top);
        // The timer calls the recorded method, so its hide shows up in the list while the row
        // stays visible. The real method is called by hand next to check the hiding itself.
        EXPECT_TRUE(PumpUntil([&] { return window->Called("ShowModifyTip(0)"); }, 5000)) << "the tip stays";
        window->RealShowModifyTip(0);
        EXPECT_FALSE(row->IsVisible());
    }
    // SetUp does not put the language back, so the test does it for the shared window.
    window->UseLanguage(previousLanguage);
}

}  // namespace

namespace {

// A window titled "WorkTool", as the outside tool shows it; what its WM_COPYDATA brought.
struct WorkToolStandIn {
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_COPYDATA) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The data is valid only while the message is being handled, so the three numbers are
            // copied out here. Index 4 is the fifth 32-bit integer, at byte 16, so the sender must
            // bring at least 20 bytes.
            Seen() = {static_cast<int>(data->dwData), static_cast<int>(data->cbData),
                      static_cast<const int32_t*>(data->lpData)[4]};
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static std::vector<int>& Seen()
    {
        static std::vector<int> seen;
        return seen;
    }
    // The window class has a name of the test's own, so only the title can lead the main window to
    // it. A second call finds the class already registered and still creates its window.
    static HWND Create()
    {
        WNDCLASSW type = {};
        type.lpfnWndProc = Procedure;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"KestroTestWorkTool";
        RegisterClassW(&type);
        return CreateWindowW(L"KestroTestWorkTool", L"WorkTool", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, type.hInstance,
                             nullptr);
    }
};

// The answer to the tool's query: the model table reaches a tool that listens, and a tool whose thread has
// stopped answering cannot hold the main window.
TEST_F(MainWindow, WorkToolGetsTheModelTableAndAStuckOneCannotHoldTheWindow)
{
    WorkToolStandIn::Seen().clear();
    HWND listening = WorkToolStandIn::Create();
    ASSERT_NE(listening, nullptr);
    window->RealSendModelTableToWorkTool();
    // The first tool has to go before the second appears, or a search by title could find the one
    // that answers.
    DestroyWindow(listening);
    // The table comes with kind 5 and 1024 bytes, and its fifth integer is the number of models.
    EXPECT_EQ((std::vector<int>{5, 1024, kModelCount}), WorkToolStandIn::Seen());

    HANDLE created = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread stuck([&] {
        // The window has to be created inside the thread, because messages sent to a window are
        // handled by the thread that made it. This one then blocks without a message loop.
        HWND tool = WorkToolStandIn::Create();
        SetEvent(created);
        // The limit of 30 s lies well above the 10 s allowed below, so a quick return of the main
        // window cannot come from the tool waking up. It also ends the thread if the release never
        // comes.
        WaitForSingleObject(release, 30000);  // never handles its messages meanwhile
        DestroyWindow(tool);
    });
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(created, 5000));
    const ULONGLONG start = GetTickCount64();
    window->RealSendModelTableToWorkTool();
    const ULONGLONG waited = GetTickCount64() - start;
    // The thread must be released before join, and the two events may be closed only after join,
    // because the thread uses them until then.
    SetEvent(release);
    stuck.join();
    CloseHandle(created);
    CloseHandle(release);
    EXPECT_LT(waited, 10000u) << "the main window waited for the stuck tool";
}

}  // namespace

namespace {

// True when the control and every container between it and the page are shown, and every tab layout on the
// way shows the page that holds the control: what the user sees once the page itself is shown.
bool OnTheShownPages(CControlUI* control, CControlUI* page)
{
    // The walk goes from the control upwards and stops before the page, so the page's own
    // visibility does not count. The control has to lie inside the page, otherwise the walk simply
    // runs up to the top of the tree.
    for (CControlUI* node = control; node != nullptr && node != page; node = node->GetParent()) {
        if (!node->IsOwnVisible()) return false;
        CControlUI* parent = node->GetParent();
        auto* tabs = parent != nullptr ? static_cast<CTabLayoutUI*>(parent->GetInterface(_T("TabLayout"))) : nullptr;
        // A tab layout shows one child at a time. The child on the way up must be the selected
        // one, or the control lies on a page that is turned away even though its own flag says
        // visible.
        if (tabs != nullptr && tabs->GetItemIndex(node) != tabs->GetCurSel()) return false;
    }
    return true;
}

// Every option tab that a keyboard or mouse page shows below its settings opens a page of its own: after
// the tab's function page is chosen, the control that stands for that page is shown and those of the other
// tabs are not.
TEST_F(MainWindow, EveryOptionTabOfAKeyboardOrMousePageShowsItsOwnPage)
{
    struct TabPage {
        const wchar_t* tab;
        int functionPage;
        const wchar_t* shows;  // a control only that page holds
    };
    // The page numbers are those that SelectFunctionPage takes, not positions in the table: the
    // about tab is fourth here and opens page 6.
    const TabPage mouseTabs[] = {{L"key_Op_tab", 2, L"mouse_device_seting_layout"},
                                 {L"system_Op_tab", 3, L"pointer_speed_slider"},
                                 {L"macro_Op_tab", 4, L"MacroControlItem"},
                                 {L"about_Op_tab", 6, L"AboutControlItem"}};
    const TabPage keyboardTabs[] = {{L"key_Op_tab", 2, L"reset_allbutton_btn"},
                                    {L"macro_Op_tab", 4, L"MacroControlItem"},
                                    {L"Other_Op_tab", 5, L"keyboard_option_layout"}};
    const wchar_t* const allTabs[] = {L"deng_Op_tab", L"key_Op_tab",    L"system_Op_tab",
                                      L"macro_Op_tab", L"Other_Op_tab", L"about_Op_tab"};
    for (int model = kFirstNamedModel; model < kModelCount; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        // Every named model has its page, shown or not (no device is connected here).
        CTolvarenUSBDevice* page = nullptr;
        for (int i = 0; i < window->Pages().TabCount() && page == nullptr; ++i) {
            CDeviceOptionUI* tab = window->Pages().TabAt(i);
            // A tab or its device may be null, so both are checked before the model is compared.
            // The loop ends as soon as a page has been found.
            if (tab != nullptr && tab->GetDevice() != nullptr && tab->GetDevice()->GetModelIndex() == model)
                page = tab->GetDevice();
        }
        ASSERT_NE(nullptr, page);
        const bool mouse = page->GetDeviceKind() == 2;
        const TabPage* tabs = mouse ? mouseTabs : keyboardTabs;
        const size_t tabCount = mouse ? std::size(mouseTabs) : std::size(keyboardTabs);
        // The tabs a user sees are exactly those of the table.
        for (const wchar_t* name : allTabs) {
            CControlUI* tab = page->FindSubControl(name);
            ASSERT_NE(nullptr, tab) << std::string(name, name + wcslen(name));
            bool listed = false;
            // The check works in both directions: a tab in the table must be visible, and a tab
            // that is not in it must be hidden. For a mouse page, for example, deng_Op_tab and
            // Other_Op_tab have to be hidden.
            for (size_t i = 0; i < tabCount; ++i) listed = listed || wcscmp(tabs[i].tab, name) == 0;
            EXPECT_EQ(listed, tab->IsOwnVisible()) << std::string(name, name + wcslen(name));
        }
        // Every choice is checked against the content of all the tabs, so a mouse page with four
        // tabs gets 16 checks. Two tabs that opened the same page would fail, which looking only
        // at the chosen tab would miss.
        for (size_t chosen = 0; chosen < tabCount; ++chosen) {
            page->SelectFunctionPage(tabs[chosen].functionPage);
            for (size_t other = 0; other < tabCount; ++other) {
                CControlUI* content = page->FindSubControl(tabs[other].shows);
                ASSERT_NE(nullptr, content) << std::string(tabs[other].shows, tabs[other].shows + wcslen(tabs[other].shows));
                EXPECT_EQ(chosen == other, OnTheShownPages(content, page))
                    << "tab " << chosen << " chosen, content of tab " << other;
            }
        }
        // The pages belong to the shared window, so each is left on the key page and not on the
        // last one tried.
        page->SelectFunctionPage(2);
    }
}

}  // namespace
