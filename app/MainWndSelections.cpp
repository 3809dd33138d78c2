// CMainWnd: what option buttons, check boxes, tabs and sliders do. Names compare without regard to case;
// each stage acts on its first matching row only, and a numbered control passes its number.
#include "app/MainWnd.h"

#include "app/KeyPages.h"
#include "app/KeyboardOptionHandlers.h"
#include "app/RegisteredMessages.h"
#include "app/devicepages/DevicePages.h"
#include "app/lighting/AudioHelperWindow.h"
#include "app/mousesettings/MouseSettingHandlers.h"
#include "app/about/AboutControlUI.h"
#include "link/device/TolvarenUSBDevice.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"

#include <string>

using namespace DuiLib;

namespace {

// Asks the sender for its option interface by name. GetInterface gives null for a control of
// another kind, so a sender that is not an option counts as not selected instead of being cast to
// the wrong class.
bool IsSelected(const TNotifyUI& msg)
{
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(_T("Option")));
    return option != nullptr && option->IsSelected();
}

// Reads the value through the progress interface, which DuiLib's slider inherits. A sender without
// it yields 0, the same number as a slider standing at 0, so callers cannot tell the two apart.
int SliderValue(const TNotifyUI& msg)
{
    auto* slider = static_cast<CProgressUI*>(msg.pSender->GetInterface(_T("Progress")));
    return slider != nullptr ? slider->GetValue() : 0;
}

// A control of the sender's own window (the main layout, or the page that sits in it).
CControlUI* FindBeside(const TNotifyUI& msg, const std::wstring& name)
{
    // A control that has not been attached to a window has no manager. Null comes back then, as it
    // does for an unknown name, so every caller tests the result.
    CPaintManagerUI* manager = msg.pSender->GetManager();
    return manager != nullptr ? manager->FindControl(name.c_str()) : nullptr;
}

// Shared by the row tables below: Row may be any struct with a name member. The tables are static,
// so the returned pointer stays valid after the handler returns.
template <typename Row>
const Row* FirstMatch(const Row* begin, const Row* end, const wchar_t* name)
{
    // A linear search in table order: if a name were entered twice, the later row would never be
    // reached.
    for (const Row* row = begin; row != end; ++row)
        if (_wcsicmp(name, row->name) == 0)
            return row;
    return nullptr;
}

}  // namespace

// Offers one selection change to three tables in turn: names with a trailing number, exact names
// whose action may refuse, and exact names whose action needs only the window. A stage that
// returns false ends the handling.
void CMainWnd::OnSelectChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    if (!OnIndexedOptionChanged(msg))
        return;
    // Only a refused left/right exchange returns false here. A name this stage does not know
    // returns true and so reaches the page options.
    if (!OnNamedOptionChanged(msg))
        return;
    OnPageOptionChanged(msg);
}

bool CMainWnd::OnIndexedOptionChanged(TNotifyUI& msg)
{
    using W = CMainWnd;
    // The actions are plain function pointers, so the lambdas in the table cannot capture
    // anything. The window comes in as W&, and the number split from the control's name as the
    // last argument.
    struct Row {
        LPCTSTR name;  // the prefix, underscore included
        void (*action)(W&, TNotifyUI&, int);
    };
    // The mouse page's own options: its handlers change the page's records and commit.
    auto mouse = [](W& w, TNotifyUI& m, int) {
        // The page is looked up at the moment of the event, not stored, because the current device
        // can change between two events. Without a current mouse page the event is dropped.
        if (CTolvarenMouseDevice* page = w.CurrentMousePage()) mouse_settings::OnSelectChanged(*page, m);
    };
    auto keyboard = [](W& w, TNotifyUI& m, int) { HandleKeyboardOptionChange(w.GetCurrentDevice(), m); };
    auto saveKey = [](W& w, TNotifyUI&, int) { w.OnSaveKeyAssignment(); };
    static const Row rows[] = {
        {_T("DPI_enable_check_"), mouse},
        {_T("DPI_select_check_"), mouse},
        {_T("polling_rate_option_"),
         [](W& w, TNotifyUI& m, int) {
             // This prefix serves mouse and keyboard pages alike. The current mouse page decides:
             // if there is one, its handler takes the event, otherwise the keyboard handler gets
             // the current device.
             if (CTolvarenMouseDevice* page = w.CurrentMousePage()) mouse_settings::OnSelectChanged(*page, m);
             else HandleKeyboardOptionChange(w.GetCurrentDevice(), m);
         }},
        {_T("repeat_delay_check_"), keyboard},
        {_T("mouse_device_seting_option_"), [](W& w, TNotifyUI&, int n) { w.OnMouseSettingsOption(n); }},
        {_T("shoot_gun_op_"), [](W& w, TNotifyUI&, int n) { w.OnShootGunSelected(n); }},
        {_T("bullet_op_"), [](W& w, TNotifyUI&, int n) { w.OnShootBulletSelected(n); }},
        {_T("magic_option_"), [](W& w, TNotifyUI&, int n) { w.OnMagicVoiceSelected(n); }},
        {_T("7719_eq_option_"), [](W& w, TNotifyUI&, int n) { w.OnEqPresetSelected(n); }},
        {_T("key_ComBox_check_"), [](W& w, TNotifyUI& m, int n) { w.OnCombinationKeyChanged(n, IsSelected(m)); }},
        {_T("keyset_function_CheckBox_"),
         [](W& w, TNotifyUI& m, int n) { w.OnFunctionCheckChanged(n, IsSelected(m)); }},
        {_T("mouse_key_"), saveKey},
        {_T("mouse_dpi_key_"), saveKey},
        {_T("media_key_"), saveKey},
        {_T("system_key_"), saveKey},
        {_T("office_key_"), saveKey},
        {_T("macro_option_item_"),
         [](W& w, TNotifyUI& m, int) {
             // The option's text is handed over before the save, so the save runs after the new
             // choice and not on the previous one.
             w.OnMacroOptionChosen(m.pSender->GetText());
             w.OnSaveKeyAssignment();
         }},
        // The routing applies the language before this returns.
        {_T("language_option_item_"),
         [](W& w, TNotifyUI&, int n) { ::SendMessageW(w.m_hWnd, UIMSG_LANGUAGE_CHANGED, static_cast<WPARAM>(n), 0); }},
        {_T("rate_option_item_"), mouse},
        {_T("stabilization_option_item_"), mouse},
        {_T("LOD_option_item_"), mouse},
        {_T("sleep_option_item_"), mouse},
        {_T("dpi_option_item_"), mouse},
        {_T("performance_LOD_"), mouse},
        {_T("performance_linear_calibration_"), mouse},
        {_T("performance_mobile_synchronization_"), mouse},
        {_T("performance_ripple_control_"), mouse},
        {_T("fps_switch_dpi_"), mouse},
        {_T("quickly_switch_dpi_"), mouse},
    };
    std::wstring prefix;
    int n = 0;
    // A name that does not split into prefix and number is no error: true lets the exact-name
    // stage try it.
    if (!SplitIndexedName(msg.pSender->GetName().GetData(), prefix, n))
        return true;
    // For example, "bullet_op_3" splits into "bullet_op_" and 3, finds its row and calls
    // OnShootBulletSelected(3). An option named "bullet_op_" in the skin therefore needs a number
    // at its end to get here.
    if (const Row* row = FirstMatch(std::begin(rows), std::end(rows), prefix.c_str()))
        row->action(*this, msg, n);
    return true;
}

bool CMainWnd::OnNamedOptionChanged(TNotifyUI& msg)
{
    using W = CMainWnd;
    // Unlike the numbered rows, these actions get the sender's selected state, read once before
    // the call, and report whether the next stage may run.
    struct Row {
        LPCTSTR name;
        bool (*action)(W&, TNotifyUI&, bool selected);  // false stops the handler
    };
    auto keyboard = [](W& w, TNotifyUI& m, bool) {
        HandleKeyboardOptionChange(w.GetCurrentDevice(), m);
        return true;
    };
    // The two delay boxes drive the same edit in opposite senses: selecting
    // macro_redio_delay_checkbox disables the fixed delay edit, selecting
    // macro_redio_customize_delay_checkbox enables it, and clearing either does the reverse.
    static const Row rows[] = {
        {_T("macro_option"), [](W& w, TNotifyUI&, bool on) { w.ShowPanelMacroList(on); return true; }},
        // Each list opens under its opener while the opener is selected.
        {_T("rate_option"), [](W& w, TNotifyUI& m, bool on) { w.CloseDropDown1(on, m.pSender->GetPos()); return true; }},
        {_T("stabilization_option"),
         [](W& w, TNotifyUI& m, bool on) { w.CloseDropDown2(on, m.pSender->GetPos()); return true; }},
        {_T("LOD_option"), [](W& w, TNotifyUI& m, bool on) { w.CloseDropDown3(on, m.pSender->GetPos()); return true; }},
        {_T("sleep_option"), [](W& w, TNotifyUI& m, bool on) { w.CloseDropDown4(on, m.pSender->GetPos()); return true; }},
        {_T("language_option"),
         [](W& w, TNotifyUI& m, bool on) { w.ShowLanguageList(on, m.pSender->GetPos()); return true; }},
        {_T("MacroNameControlItemLayout"), [](W& w, TNotifyUI&, bool) { w.OnMacroSelected(); return true; }},
        {_T("start_on_boot"), [](W& w, TNotifyUI&, bool on) { w.SetPageAutoStart(on); return true; }},
        {_T("macro_redio_delay_checkbox"),
         [](W& w, TNotifyUI&, bool on) { w.EnablePageFixedDelayEdit(!on); return true; }},
        {_T("macro_redio_customize_delay_checkbox"),
         [](W& w, TNotifyUI&, bool on) { w.EnablePageFixedDelayEdit(on); return true; }},
        {_T("macro_redio_checkbox"),
         [](W& w, TNotifyUI&, bool on) {
             // The box works as a record switch: selecting it starts recording, and clearing it
             // stops recording first and then sets the key save buttons.
             if (on) {
                 w.OnStartRecordClick();
             } else {
                 w.OnStopRecordClick();
                 w.EnableKeySaveButtons(0, 0);
             }
             return true;
         }},
        {_T("left_right_key_exchange_checkbox"),
         [](W& w, TNotifyUI& msg, bool selected) {
             // By the time this runs the box already shows its new state, so a refusal has to turn
             // it back. Selected gets false as its second argument so that turning it back raises
             // no new selection event and does not start another exchange.
             if (w.ExchangeLeftRightButtons())
                 return true;
             // Refused: the box goes back to show the buttons as they still are.
             if (auto* box = static_cast<COptionUI*>(msg.pSender->GetInterface(_T("Option"))))
                 box->Selected(!selected, false);
             return false;
         }},
        // The page takes over the check box and the speed slider; nothing is saved or sent.
        {_T("scrolls_page_check"),
         [](W& w, TNotifyUI&, bool) {
             // The values are read from the page's controls and handed back to the same page, so
             // the settings it holds match what the user sees.
             if (CTolvarenMouseDevice* page = w.CurrentMousePage())
                 page->SetScrollSettings(page->GetScrollPageMode(), page->GetScrollSpeed());
             return true;
         }},
        {_T("winlockflag_option"), keyboard},
        {_T("wflag_option"), keyboard},
        {_T("6flag_option"), keyboard},
    };
    // The selected state is worked out only for a listed name. The row's own result decides
    // whether OnSelectChanged goes on to the page options.
    if (const Row* row = FirstMatch(std::begin(rows), std::end(rows), msg.pSender->GetName().GetData()))
        return row->action(*this, msg, IsSelected(msg));
    return true;
}

void CMainWnd::OnPageOptionChanged(TNotifyUI& msg)
{
    using W = CMainWnd;
    // These actions get neither the sender nor its state. A handler that needs the state of a
    // check box has to read it from the page itself.
    struct Row {
        LPCTSTR name;
        void (*action)(W&);
    };
    // The tab numbers are fixed identifiers and do not follow the row order: macro_Op_tab selects
    // 4 while system_Op_tab selects 3. Moving rows is harmless, but renumbering them would open
    // other panels.
    static const Row rows[] = {
        {_T("device_select"),
         [](W& w) {
             // The device is selected first, so that the firmware check runs with the new page as
             // the current one.
             w.SelectDeviceById();
             w.CheckAnnouncedFirmware();
         }},
        {_T("deng_Op_tab"), [](W& w) { w.SelectOptionTab(1); }},
        {_T("key_Op_tab"), [](W& w) { w.SelectOptionTab(2); }},
        {_T("macro_Op_tab"), [](W& w) { w.SelectOptionTab(4); }},
        {_T("system_Op_tab"), [](W& w) { w.SelectOptionTab(3); }},
        {_T("Other_Op_tab"), [](W& w) { w.SelectOptionTab(5); }},
        {_T("about_Op_tab"), [](W& w) { w.SelectOptionTab(6); }},
        {_T("7719_voice_Op_tab"), [](W& w) { w.SelectOptionTab(8); }},
        {_T("magic_Op_tab"), [](W& w) { w.SelectOptionTab(9); }},
        {_T("Virtual7.1_Op_tab"), [](W& w) { w.SelectOptionTab(10); }},
        {_T("deng_FXL_check"), [](W& w) { w.OnLightDirection(1); }},
        {_T("deng_FXR_check"), [](W& w) { w.OnLightDirection(0); }},
        {_T("deng_7color_check"), [](W& w) { w.OnSevenColorCheck(); }},
        {_T("bullet_x_check"), [](W& w) { w.OnShootHorizontalDirection(); }},
        {_T("bullet_y_check"), [](W& w) { w.OnShootVerticalDirection(); }},
        {_T("magic_enable_option"), [](W& w) { w.OnMagicEnableChanged(); }},
        {_T("7719_MicIn_option"), [](W& w) { w.OnMicInToggled(); }},
        {_T("7719_MicMoniter_option"), [](W& w) { w.OnMicMonitorToggled(); }},
        {_T("deng_7audiocolor_check"), [](W& w) { w.OnAudioLightSettingsChanged(); }},
        {_T("audio_BkColor_check"), [](W& w) { w.OnAudioColorTargetCheck(); }},
        {_T("audio_FgColor_check"), [](W& w) { w.OnAudioColorTargetCheck(); }},
    };
    if (const Row* row = FirstMatch(std::begin(rows), std::end(rows), msg.pSender->GetName().GetData()))
        row->action(*this);
}

// Uploads the macros, exchanges the buttons on a mouse page and saves the key profile. It returns
// false only when the upload stops it, before anything has changed on the page; the caller then
// turns the check box back.
bool CMainWnd::ExchangeLeftRightButtons()
{
    if (CTolvarenUSBDevice* page = GetCurrentDevice()) {
        // The upload comes before the swap so that a failure leaves the assignments as they were.
        // Results 0 and -1 both go on; with a result of 1, for example, the method returns false
        // and neither the swap nor the save runs.
        const int result = UploadAssignedMacros(*page);
        if (result != 0 && result != -1)
            return false;  // the macros do not fit: nothing is exchanged
        if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) {
            // A keyboard page only has its key list filled again; no keys are swapped here.
            keyboard->FillKeySetList();
        } else if (CTolvarenMouseDevice* mouse = AsMousePage(page)) {
            mouse->SwapLeftRightKeys();
            // The exchange must reach the profile as well, or the saved profile would undo it on the next load.
            mouse->SetKeyAssignments(mouse->GetKeyAssignments());
            // Filled last, so the list shows the assignments after the swap.
            mouse->FillKeySetList();
        }
    }
    // Reached without a current device too: the profile save is still called and the exchange
    // counts as done.
    OnSaveKeyProfile();
    return true;
}

// Runs two lookups one after the other, first by numbered prefix and then by exact name. The first
// does not end the method, so the name is also looked up in the table.
void CMainWnd::OnValueChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    using W = CMainWnd;
    std::wstring prefix;
    int n = 0;
    if (SplitIndexedName(msg.pSender->GetName().GetData(), prefix, n)) {
        if (_wcsicmp(prefix.c_str(), L"DPI_slider_") == 0) {
            if (CTolvarenMouseDevice* page = CurrentMousePage()) mouse_settings::OnValueChanged(*page, msg);
        } else if (_wcsicmp(prefix.c_str(), L"7719_eq_hz_slider_") == 0) {
            // The number in the name selects the equalizer band: "7719_eq_hz_slider_4" calls
            // OnEqBandChanged(4). The slider's value is not passed along.
            OnEqBandChanged(n);
        }
    }

    struct Row {
        LPCTSTR name;
        void (*action)(W&, TNotifyUI&);
    };
    auto mouse = [](W& w, TNotifyUI& m) {
        if (CTolvarenMouseDevice* page = w.CurrentMousePage()) mouse_settings::OnValueChanged(*page, m);
    };
    // The three colour sliders share one sender and differ in command code, label and text: 6 for
    // R, 7 for G and 8 for B. The codes are part of the agreement with the audio helper window.
    static const Row rows[] = {
        {_T("pointer_speed_slider"), mouse},
        {_T("DPI_value_slider"), mouse},
        {_T("rate_value_slider"), mouse},
        {_T("stabilization_value_slider"), mouse},
        {_T("sleep_value_slider"), mouse},
        {_T("scroll_speed_slider"), mouse},
        {_T("double_click_slider"), mouse},
        {_T("repeat_rate_slider"), [](W& w, TNotifyUI& m) { HandleKeyboardOptionChange(w.GetCurrentDevice(), m); }},
        {_T("deng_light_slider"), [](W& w, TNotifyUI&) { w.OnLightBrightnessChanged(); }},
        {_T("deng_speed_slider"), [](W& w, TNotifyUI&) { w.OnLightSpeedChanged(); }},
        {_T("7719_MicIn_slider"), [](W& w, TNotifyUI&) { w.OnMicInLevelChanged(); }},
        {_T("7719_MicMoniter_slider"), [](W& w, TNotifyUI&) { w.OnMicMonitorLevelChanged(); }},
        {_T("R_light_slider"), [](W& w, TNotifyUI& m) { w.SendAudioHelperLevel(m, 6, _T("R_light_label"), _T("R ")); }},
        {_T("G_light_slider"), [](W& w, TNotifyUI& m) { w.SendAudioHelperLevel(m, 7, _T("G_light_label"), _T("G ")); }},
        {_T("B_light_slider"), [](W& w, TNotifyUI& m) { w.SendAudioHelperLevel(m, 8, _T("B_light_label"), _T("B ")); }},
    };
    if (const Row* row = FirstMatch(std::begin(rows), std::end(rows), msg.pSender->GetName().GetData()))
        row->action(*this, msg);
}

// Sends one colour level to the audio helper and shows it beside the slider. With code 6 and the
// slider at 128, the helper gets 6 and 128, and R_light_label reads "R 128".
void CMainWnd::SendAudioHelperLevel(TNotifyUI& msg, int code, LPCTSTR label, LPCTSTR textBeforeValue)
{
    const int value = SliderValue(msg);
    // The helper window is looked up for every command, so no handle is kept that could go stale
    // when the helper restarts.
    audiohelper::SendCommand(audiohelper::Find(), static_cast<WPARAM>(code), value);
    if (CControlUI* text = FindBeside(msg, label))
        text->SetText((std::wstring(textBeforeValue) + std::to_wstring(value)).c_str());
}

// Follows a slider's moves for a few DPI controls only; other sliders are ignored here and act in
// OnValueChanged.
void CMainWnd::OnMoveValueChanged(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    std::wstring prefix;
    int n = 0;
    if (SplitIndexedName(msg.pSender->GetName().GetData(), prefix, n)) {
        if (_wcsicmp(prefix.c_str(), L"obrec_DPI_slider_") == 0) {
            // The slider and its edit are paired by number: obrec_DPI_slider_2 at 800 writes "800"
            // into obrec_DPI_edit_2. Only the text changes here; no device page is called.
            if (CControlUI* edit = FindBeside(msg, L"obrec_DPI_edit_" + std::to_wstring(n)))
                edit->SetText(std::to_wstring(SliderValue(msg)).c_str());
        } else if (_wcsicmp(prefix.c_str(), L"DPI_slider_") == 0) {
            if (CTolvarenMouseDevice* page = CurrentMousePage()) mouse_settings::OnMoveValueChanged(*page, msg);
        }
    }
    // This name ends in no number, so it cannot match the prefixes above and is compared whole.
    if (msg.pSender->GetName().CompareNoCase(_T("DPI_value_slider")) == 0) {
        if (CTolvarenMouseDevice* page = CurrentMousePage()) mouse_settings::OnMoveValueChanged(*page, msg);
    }
}

// ---- forwarders of the selection rows ----

void CMainWnd::SelectDeviceById()
{
    Pages().SelectDeviceById();
}

void CMainWnd::SetPageAutoStart(bool on)
{
    // The setting is changed through the current page's about panel, so without a keyboard or
    // mouse page, or without that panel, nothing is changed.
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (AsKeyboardPage(page) == nullptr && AsMousePage(page) == nullptr)
        return;
    auto* about = FindPagePanel<CAboutControlUI>(page);
    if (about == nullptr)
        return;
    // One setting for the whole program: every page's box shows what the registry now holds.
    const bool now = about->SetAutoStart(on);
    // The current page is visited as well, so its own box is also set to the result that
    // SetAutoStart returned, even if that differs from what was clicked. Empty page slots and
    // pages without an about panel are skipped.
    for (PageFamily family : {PageFamily::Mouse, PageFamily::Keyboard})
        for (CTolvarenUSBDevice* other : Pages().Pages(family))
            if (auto* otherAbout = other != nullptr ? FindPagePanel<CAboutControlUI>(other) : nullptr)
                otherAbout->SelectStartOnBoot(now);
}

