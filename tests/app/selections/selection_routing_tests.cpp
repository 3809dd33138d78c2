// Which call each option, check box, tab and slider of the main window reaches, through the window's own
// notification dispatch, on a keyboard page, a mouse page or none.
#include "SelectionHostWnd.h"

#include "app/PagePanels.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DuiLib;

namespace {

// The device page the window holds while a row runs. None stands for a null page pointer, so rows
// using it show what works with no device selected.
enum class Page { None, Mouse, Keyboard };

// One notification and the calls it must cause. The expected text is compared with the whole log,
// so an extra call, a missing one or another order fails the row. Slider rows carry a selected
// value that isn't used.
struct RouteCase {
    LPCTSTR type;
    LPCTSTR name;
    bool selected;   // the option's state (options only)
    Page page;
    const char* expected;  // the calls, space separated; "" for none
};

// Rows use these constants instead of fresh literals, because the test below tells options from
// sliders by comparing the pointers, not the text.
constexpr LPCTSTR kSelect = DUI_MSGTYPE_SELECTCHANGED;
constexpr LPCTSTR kValue = DUI_MSGTYPE_VALUECHANGED;
constexpr LPCTSTR kMove = DUI_MSGTYPE_MOVEVALUECHANGED;
// The sequence for a setting that is both stored and sent to the device: the profile is saved
// first, then the settings block is written. Rows expecting "SaveProfile" alone, such as the
// pointer speed, store the value without writing the block.
const char* const kCommit = "SaveProfile WriteSettingsBlock(0)";

// The number at the end of a name becomes the call's argument: "7719_eq_option_5" gives
// OnEqPresetSelected(5), and the leading 7719 plays no part. A second argument, as in
// OnFunctionCheckChanged(6,0), is the option's state. Pairs of rows with one name and different
// pages pin down the page check: "rate_option_item_3" commits on a mouse and does nothing on a
// keyboard. Rows with an empty text matter as much as the others, since they fix what must stay
// without effect: an unknown name, an item number out of range such as "sleep_option_item_9", or a
// slider still being dragged.
const RouteCase kRoutes[] = {
    // selection, stage 1: numbered options
    {kSelect, _T("DPI_enable_check_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("DPI_select_check_2"), true, Page::Mouse, kCommit},
    {kSelect, _T("polling_rate_option_2"), true, Page::Mouse, kCommit},
    {kSelect, _T("POLLING_RATE_OPTION_2"), true, Page::Keyboard, kCommit},
    {kSelect, _T("polling_rate_option_2"), true, Page::None, ""},
    {kSelect, _T("repeat_delay_check_1"), true, Page::Keyboard, "SaveProfile"},
    {kSelect, _T("repeat_delay_check_1"), true, Page::Mouse, ""},
    {kSelect, _T("mouse_device_seting_option_2"), true, Page::Mouse, "OnMouseSettingsOption(2)"},
    {kSelect, _T("shoot_gun_op_1"), true, Page::None, "OnShootGunSelected(1)"},
    {kSelect, _T("bullet_op_3"), true, Page::None, "OnShootBulletSelected(3)"},
    {kSelect, _T("magic_option_4"), true, Page::None, "OnMagicVoiceSelected(4)"},
    {kSelect, _T("7719_eq_option_5"), true, Page::None, "OnEqPresetSelected(5)"},
    {kSelect, _T("key_ComBox_check_2"), true, Page::Mouse, "OnCombinationKeyChanged(2,1)"},
    {kSelect, _T("keyset_function_CheckBox_6"), false, Page::Mouse, "OnFunctionCheckChanged(6,0)"},
    {kSelect, _T("mouse_key_1"), true, Page::Mouse, "OnSaveKeyAssignment"},
    {kSelect, _T("mouse_dpi_key_2"), true, Page::Mouse, "OnSaveKeyAssignment"},
    {kSelect, _T("media_key_3"), true, Page::Keyboard, "OnSaveKeyAssignment"},
    {kSelect, _T("system_key_4"), true, Page::Keyboard, "OnSaveKeyAssignment"},
    {kSelect, _T("office_key_5"), true, Page::Keyboard, "OnSaveKeyAssignment"},
    {kSelect, _T("macro_option_item_0"), true, Page::Mouse, "OnMacroOptionChosen(Macro A) OnSaveKeyAssignment"},
    {kSelect, _T("rate_option_item_3"), true, Page::Mouse, kCommit},
    {kSelect, _T("rate_option_item_3"), true, Page::Keyboard, ""},
    {kSelect, _T("stabilization_option_item_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("LOD_option_item_2"), true, Page::Mouse, kCommit},
    {kSelect, _T("sleep_option_item_3"), true, Page::Mouse, kCommit},
    {kSelect, _T("sleep_option_item_9"), true, Page::Mouse, ""},
    {kSelect, _T("dpi_option_item_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("performance_LOD_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("performance_linear_calibration_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("performance_mobile_synchronization_0"), true, Page::Mouse, kCommit},
    {kSelect, _T("performance_ripple_control_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("fps_switch_dpi_1"), true, Page::Mouse, kCommit},
    {kSelect, _T("quickly_switch_dpi_1"), true, Page::Mouse, kCommit},
    // selection, stage 2: by full name
    {kSelect, _T("macro_option"), true, Page::Mouse, "ShowPanelMacroList(1)"},
    {kSelect, _T("rate_option"), true, Page::Mouse, "CloseDropDown1(1)"},
    {kSelect, _T("stabilization_option"), false, Page::Mouse, "CloseDropDown2(0)"},
    {kSelect, _T("LOD_option"), true, Page::Mouse, "CloseDropDown3(1)"},
    {kSelect, _T("sleep_option"), true, Page::Mouse, "CloseDropDown4(1)"},
    {kSelect, _T("language_option"), true, Page::None, "ShowLanguageList(1)"},
    {kSelect, _T("MacroNameControlItemLayout"), true, Page::Mouse, "OnMacroSelected"},
    {kSelect, _T("start_on_boot"), true, Page::Keyboard, "SetPageAutoStart(1)"},
    {kSelect, _T("macro_redio_delay_checkbox"), true, Page::Mouse, "EnablePageFixedDelayEdit(0)"},
    {kSelect, _T("macro_redio_customize_delay_checkbox"), true, Page::Mouse, "EnablePageFixedDelayEdit(1)"},
    {kSelect, _T("macro_redio_checkbox"), true, Page::Mouse, "OnStartRecordClick"},
    {kSelect, _T("macro_redio_checkbox"), false, Page::Mouse, "OnStopRecordClick EnableKeySaveButtons(0,0)"},
    {kSelect, _T("left_right_key_exchange_checkbox"), true, Page::Mouse, "ExchangeLeftRightButtons"},
    {kSelect, _T("scrolls_page_check"), true, Page::Mouse, ""},
    {kSelect, _T("winlockflag_option"), true, Page::Keyboard, kCommit},
    {kSelect, _T("wflag_option"), true, Page::Keyboard, kCommit},
    {kSelect, _T("6flag_option"), true, Page::Keyboard, kCommit},
    {kSelect, _T("6flag_option"), true, Page::Mouse, ""},
    // selection, stage 3: by full name
    {kSelect, _T("device_select"), true, Page::None, "SelectDeviceById CheckAnnouncedFirmware"},
    {kSelect, _T("DEVICE_SELECT"), true, Page::None, "SelectDeviceById CheckAnnouncedFirmware"},
    {kSelect, _T("deng_Op_tab"), true, Page::Mouse, "SelectOptionTab(1)"},
    {kSelect, _T("key_Op_tab"), true, Page::Mouse, "SelectOptionTab(2)"},
    {kSelect, _T("macro_Op_tab"), true, Page::Mouse, "SelectOptionTab(4)"},
    {kSelect, _T("system_Op_tab"), true, Page::Mouse, "SelectOptionTab(3)"},
    {kSelect, _T("Other_Op_tab"), true, Page::Mouse, "SelectOptionTab(5)"},
    {kSelect, _T("about_Op_tab"), true, Page::Mouse, "SelectOptionTab(6)"},
    {kSelect, _T("7719_voice_Op_tab"), true, Page::None, "SelectOptionTab(8)"},
    {kSelect, _T("magic_Op_tab"), true, Page::None, "SelectOptionTab(9)"},
    {kSelect, _T("Virtual7.1_Op_tab"), true, Page::None, "SelectOptionTab(10)"},
    {kSelect, _T("deng_FXL_check"), true, Page::Mouse, "OnLightDirection(1)"},
    {kSelect, _T("deng_FXR_check"), true, Page::Mouse, "OnLightDirection(0)"},
    {kSelect, _T("deng_7color_check"), true, Page::Mouse, "OnSevenColorCheck"},
    {kSelect, _T("bullet_x_check"), true, Page::Mouse, "OnShootHorizontalDirection"},
    {kSelect, _T("bullet_y_check"), true, Page::Mouse, "OnShootVerticalDirection"},
    {kSelect, _T("magic_enable_option"), true, Page::None, "OnMagicEnableChanged"},
    {kSelect, _T("7719_MicIn_option"), true, Page::None, "OnMicInToggled"},
    {kSelect, _T("7719_MicMoniter_option"), true, Page::None, "OnMicMonitorToggled"},
    {kSelect, _T("deng_7audiocolor_check"), true, Page::Keyboard, "OnAudioLightSettingsChanged"},
    {kSelect, _T("audio_BkColor_check"), true, Page::Keyboard, "OnAudioColorTargetCheck"},
    {kSelect, _T("audio_FgColor_check"), true, Page::Keyboard, "OnAudioColorTargetCheck"},
    {kSelect, _T("no_such_option_3"), true, Page::Mouse, ""},
    // slider released
    {kValue, _T("DPI_slider_1"), false, Page::Mouse, kCommit},
    {kValue, _T("DPI_slider_1"), false, Page::Keyboard, ""},
    {kValue, _T("7719_eq_hz_slider_4"), false, Page::None, "OnEqBandChanged(4)"},
    {kValue, _T("pointer_speed_slider"), false, Page::Mouse, "SaveProfile"},
    {kValue, _T("DPI_value_slider"), false, Page::Mouse, kCommit},
    {kValue, _T("rate_value_slider"), false, Page::Mouse, kCommit},
    {kValue, _T("stabilization_value_slider"), false, Page::Mouse, kCommit},
    {kValue, _T("sleep_value_slider"), false, Page::Mouse, kCommit},
    {kValue, _T("scroll_speed_slider"), false, Page::Mouse, ""},
    {kValue, _T("double_click_slider"), false, Page::Mouse, "SaveProfile"},
    {kValue, _T("repeat_rate_slider"), false, Page::Keyboard, "SaveProfile"},
    {kValue, _T("deng_light_slider"), false, Page::Mouse, "OnLightBrightnessChanged"},
    {kValue, _T("deng_speed_slider"), false, Page::Mouse, "OnLightSpeedChanged"},
    {kValue, _T("7719_MicIn_slider"), false, Page::None, "OnMicInLevelChanged"},
    {kValue, _T("7719_MicMoniter_slider"), false, Page::None, "OnMicMonitorLevelChanged"},
    {kValue, _T("device_select"), false, Page::None, ""},
    // slider dragged: live feedback only, nothing stored
    {kMove, _T("DPI_slider_1"), false, Page::Mouse, ""},
    {kMove, _T("DPI_value_slider"), false, Page::Mouse, ""},
    {kMove, _T("deng_light_slider"), false, Page::Mouse, ""},
};

// Hands a made-up notification straight to the window's dispatch, with no real window or mouse
// input, and compares the recorded calls with the row.
TEST(SelectionRouting, EachControlReachesItsCall)
{
    for (const RouteCase& route : kRoutes) {
        SCOPED_TRACE(std::wstring(route.type) + L" " + route.name);
        // Log, window and pages are new for each row, so neither calls nor changed settings carry
        // over. The log comes first because the others refer to it and must be gone before it is.
        CallLog log;
        SelectionHostWnd window(log);
        RecordingMousePage mouse(log);
        RecordingKeyboardPage keyboard(log);
        // The casts give both pages their common base type; without them the conditional
        // expression has no single type to settle on.
        window.page = route.page == Page::Mouse ? static_cast<CTolvarenUSBDevice*>(&mouse)
                    : route.page == Page::Keyboard ? static_cast<CTolvarenUSBDevice*>(&keyboard)
                                                    : nullptr;
        std::unique_ptr<CControlUI> sender;
        // Selection rows need a real option, because the handlers read its state. The value and
        // drag rows all get a slider, including the "device_select" row, which shows that the name
        // alone doesn't start a device change.
        if (route.type == kSelect) {
            auto* option = new COptionUI;
            // The state is set without raising an event, so the notification sent below is the
            // only one the window sees.
            option->Selected(route.selected, false);
            sender.reset(option);
        } else {
            sender.reset(new CSliderUI);
        }
        sender->SetName(route.name);
        // Read by the macro row, which expects OnMacroOptionChosen(Macro A). The other rows carry
        // the same text, and none of them expects it in a call.
        sender->SetText(_T("Macro A"));
        TNotifyUI msg{};
        msg.sType = route.type;
        msg.pSender = sender.get();
        // The dispatch runs to its end inside this call, so the log can be compared at once.
        window.Notify(msg);
        EXPECT_EQ(route.expected, log.Joined());
    }
}

// The routes above prove which calls are made; this test proves that the chosen values land in the
// page's settings. The selections share one page, so a later choice must also leave the earlier
// one in place.
TEST(SelectionRouting, MouseOptionsReachTheirFieldsAndStages)
{
    CallLog log;
    SelectionHostWnd window(log);
    RecordingMousePage mouse(log);
    window.page = &mouse;
    // The option lives just as long as this call, which is enough because the dispatch works on
    // the sender while Notify runs.
    auto select = [&](LPCTSTR name) {
        COptionUI option;
        option.SetName(name);
        option.Selected(true, false);
        TNotifyUI msg{};
        msg.sType = kSelect;
        msg.pSender = &option;
        window.Notify(msg);
    };
    select(_T("polling_rate_option_2"));
    select(_T("sleep_option_item_3"));
    // The rate keeps the option's number as it is, 2 for option 2, while the sleep item is
    // translated: item 3 stores 15. Swapping the two ways of storing would break one of these
    // lines.
    EXPECT_EQ(2, mouse.GetSystemSettings().reportRate);
    EXPECT_EQ(15, mouse.GetSystemSettings().sleep);

    CSliderUI slider;
    // Slider numbers count from zero, so slider 2 belongs to the third stage and the list must
    // hold three entries afterwards. The slider keeps its default value, as only the length of the
    // list is checked.
    slider.SetName(_T("DPI_slider_2"));
    TNotifyUI msg{};
    msg.sType = kValue;
    msg.pSender = &slider;
    window.Notify(msg);
    EXPECT_EQ(3u, mouse.GetDpiStages().size()) << "a stage beyond the list extends it";
}

// The same option name as in the mouse test, but with a keyboard page the number must land in
// pollingRate, the keyboard's own field, instead of reportRate.
TEST(SelectionRouting, KeyboardOptionsReachTheirFields)
{
    CallLog log;
    SelectionHostWnd window(log);
    RecordingKeyboardPage keyboard(log);
    window.page = &keyboard;
    // Left unselected, unlike the options in the mouse test: the number in the name is stored
    // whatever the option's state.
    COptionUI option;
    option.SetName(_T("polling_rate_option_2"));
    TNotifyUI msg{};
    msg.sType = kSelect;
    msg.pSender = &option;
    window.Notify(msg);
    EXPECT_EQ(2, keyboard.GetSystemSettings().pollingRate);
}

}  // namespace
