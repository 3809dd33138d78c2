/*
 * Turns notifications from the mouse page's controls into stored settings. A handler finds its
 * control by the sender's name, either whole or split into a prefix and a number, and returns
 * false when no name fits. It brings the page's display into line, edits a copy of the settings
 * record or the DPI stage list, and gives the copy back to the page. The save and the device write
 * work from what the page holds, so that hand-back has to come first.
 */
#include "app/mousesettings/MouseSettingHandlers.h"

#include "devices/MouseSteppedSlider.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/TextConvert.h"

#include <string>
#include <vector>

namespace mouse_settings {

namespace {

bool Named(const DuiLib::TNotifyUI& msg, const wchar_t* name)
{
    return msg.pSender != nullptr && msg.pSender->GetName().CompareNoCase(name) == 0;
}

// The sender's name split into prefix and number; false without an "_".
bool Split(const DuiLib::TNotifyUI& msg, std::wstring& prefix, int& number)
{
    return msg.pSender != nullptr && SplitIndexedName(msg.pSender->GetName().GetData(), prefix, number);
}

bool Is(const std::wstring& prefix, const wchar_t* wanted) { return _wcsicmp(prefix.c_str(), wanted) == 0; }

bool IsSelected(const DuiLib::TNotifyUI& msg)
{
    // GetInterface gives null for a control that is not an option, which counts as not selected.
    // The sender must not be null; OnSelectChanged checks that before calling.
    auto* option = static_cast<DuiLib::COptionUI*>(msg.pSender->GetInterface(_T("Option")));
    return option != nullptr && option->IsSelected();
}

// Takes no data of its own, so callers set their changed record before calling. The profile is
// saved before the device is written, and the write's result does not undo the save.
void Commit(CTolvarenMouseDevice& page)
{
    page.SaveProfile();
    page.TellIfNotWritten(page.WriteSettingsBlock(0, 0, 1, 0, 0));
}

// Works on a copy of the whole record, so fields that change does not touch keep their values.
// Each call costs one profile save and one device write.
template <typename Change>
void ChangeSettings(CTolvarenMouseDevice& page, Change change)
{
    MouseSystemSettings settings = page.GetSystemSettings();
    change(settings);
    page.SetSystemSettings(settings);
    Commit(page);
}

// Stage n's value; the list grows to hold n when it is shorter. A stage without values of its own for Y
// (the separate-X/Y flag clear) takes the value for both axes.
void StoreStageValue(CTolvarenMouseDevice& page, int stage, int value, bool grow)
{
    std::vector<DpiStage> stages = page.GetDpiStages();
    // Caps the growth below, and stops a negative index, which would pass the size test and reach
    // stages[stage].
    if (stage < 0 || stage >= kMaxDpiStages) return;
    if (stage >= static_cast<int>(stages.size())) {
        if (!grow) return;
        // With two stages stored, index 3 resizes the list to four: entry 2 gets DpiStage's
        // defaults and entry 3 takes the value.
        stages.resize(stage + 1, DpiStage{});
    }
    stages[stage].x = static_cast<uint16_t>(value);
    if (stages[stage].separateXY == 0) stages[stage].y = stages[stage].x;
    page.SetDpiStages(stages);
    Commit(page);
}

// Choosing the active stage changes nothing else: every stage is shown again from its stored value, and no
// value is read back from the controls (a value the sensor cannot show exactly would be lost).
void ActivateStage(CTolvarenMouseDevice& page, int stage)
{
    page.SelectDpiStage(stage);
    const std::vector<DpiStage> stages = page.GetDpiStages();
    for (int i = 0; i < static_cast<int>(stages.size()); ++i) page.SetDpiStageSlider(i, stages[i].x);
    Commit(page);
}

void StoreReportRate(CTolvarenMouseDevice& page, int index)
{
    page.ShowReportRate(index);
    ChangeSettings(page, [index](MouseSystemSettings& s) { s.reportRate = static_cast<uint16_t>(index); });
}

void StoreStabilization(CTolvarenMouseDevice& page, int level)
{
    page.ShowStabilization(level);
    ChangeSettings(page, [level](MouseSystemSettings& s) { s.stabilization = static_cast<uint16_t>(level); });
}

void StoreSleepChoice(CTolvarenMouseDevice& page, int choice)
{
    // The choice indexes kSleepMinutes, so it is bounded first. The record gets the table's entry,
    // while report rate, stabilization and LOD are stored as the number passed in.
    if (choice < 0 || choice >= kSleepChoiceCount) return;
    page.ShowSleepChoice(choice);
    ChangeSettings(page, [choice](MouseSystemSettings& s) { s.sleep = static_cast<uint16_t>(kSleepMinutes[choice]); });
}

void StoreLod(CTolvarenMouseDevice& page, int lod)
{
    page.ShowLod(lod);
    ChangeSettings(page, [lod](MouseSystemSettings& s) { s.lod = static_cast<uint16_t>(lod); });
}

RECT PositionOf(const DuiLib::TNotifyUI& msg) { return msg.pSender->GetPos(); }

}  // namespace

bool OnSelectChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return false;
    std::wstring prefix;
    int n = 0;
    // Whole names such as "rate_option" contain an underscore too and may also split. A prefix
    // that matches nothing here therefore falls through to the whole-name checks below instead of
    // returning false.
    if (Split(msg, prefix, n)) {
        if (Is(prefix, L"DPI_enable_check_")) {
            const bool on = page.IsDpiStageEnabled(n);
            page.SetDpiStageEnabled(n, on);
            std::vector<DpiStage> stages = page.GetDpiStages();
            if (n >= 0 && n < static_cast<int>(stages.size())) {
                stages[n].enabled = on ? 1 : 0;
                page.SetDpiStages(stages);
            }
            Commit(page);
            return true;
        }
        if (Is(prefix, L"DPI_select_check_")) {
            ActivateStage(page, n);
            return true;
        }
        if (Is(prefix, L"polling_rate_option_")) {
            StoreReportRate(page, n);
            return true;
        }
        if (Is(prefix, L"mouse_device_seting_option_")) {
            page.SelectSettingsPage(n);
            return true;
        }
        if (Is(prefix, L"rate_option_item_")) {
            StoreReportRate(page, n);
            return true;
        }
        if (Is(prefix, L"stabilization_option_item_")) {
            StoreStabilization(page, n);
            return true;
        }
        if (Is(prefix, L"LOD_option_item_") || Is(prefix, L"performance_LOD_")) {
            StoreLod(page, n);
            return true;
        }
        if (Is(prefix, L"sleep_option_item_")) {
            StoreSleepChoice(page, n);
            return true;
        }
        if (Is(prefix, L"dpi_option_item_")) {
            ActivateStage(page, n);
            return true;
        }
        // One row per option group whose handling differs only in name prefix, page method and
        // record field, so a further group of this kind needs just a row.
        struct Family {
            const wchar_t* prefix;
            void (CTolvarenMouseDevice::*show)(int);
            uint16_t MouseSystemSettings::*field;
        };
        static const Family kFamilies[] = {
            {L"performance_linear_calibration_", &CTolvarenMouseDevice::SetLinearCalibrationOption,
             &MouseSystemSettings::linearCalibration},
            {L"performance_mobile_synchronization_", &CTolvarenMouseDevice::SetMobileSynchronizationOption,
             &MouseSystemSettings::mobileSynchronization},
            {L"performance_ripple_control_", &CTolvarenMouseDevice::SetRippleControlOption,
             &MouseSystemSettings::rippleControl},
            {L"fps_switch_dpi_", &CTolvarenMouseDevice::SetFpsSwitchDpiOption, &MouseSystemSettings::fpsSwitch},
            {L"quickly_switch_dpi_", &CTolvarenMouseDevice::SetQuicklySwitchDpiOption,
             &MouseSystemSettings::quicklySwitchDpi},
        };
        for (const Family& family : kFamilies)
            if (Is(prefix, family.prefix)) {
                (page.*family.show)(n);
                // For "performance_ripple_control_1" the page's SetRippleControlOption(1) has just
                // run, and rippleControl becomes 1.
                ChangeSettings(page, [&](MouseSystemSettings& s) { s.*family.field = static_cast<uint16_t>(n); });
                return true;
            }
    }
    // The list methods are called for a deselected option as well, with false.
    const bool selected = IsSelected(msg);
    if (Named(msg, L"rate_option")) page.ShowRateOptionList(selected, PositionOf(msg));
    else if (Named(msg, L"stabilization_option")) page.ShowStabilizationOptionList(selected, PositionOf(msg));
    else if (Named(msg, L"LOD_option")) page.ShowLodOptionList(selected, PositionOf(msg));
    else if (Named(msg, L"sleep_option")) page.ShowSleepOptionList(selected, PositionOf(msg));
    else if (Named(msg, L"scrolls_page_check")) page.SetScrollSettings(page.GetScrollPageMode(), page.GetScrollSpeed());
    else return false;
    return true;
}

bool OnValueChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return false;
    std::wstring prefix;
    int n = 0;
    if (Split(msg, prefix, n) && Is(prefix, L"DPI_slider_")) {
        const int value = page.GetDpiStageSlider(n);
        page.SetDpiStageSlider(n, value);
        // The slider may belong to a stage the list does not hold yet, so grow is true and the
        // list is extended.
        StoreStageValue(page, n, value, true);
        return true;
    }
    if (Named(msg, L"pointer_speed_slider")) {
        // Pointer speed, like the double-click time below, is saved without a settings-block
        // write, so this branch stores the record itself instead of using ChangeSettings, which
        // would commit.
        MouseSystemSettings settings = page.GetSystemSettings();
        settings.mouseSpeed = static_cast<uint16_t>(page.GetPointerSpeed());
        page.SetSystemSettings(settings);
        page.SaveProfile();
    } else if (Named(msg, L"DPI_value_slider")) {
        const int value = page.GetDpiValueSlider();
        const int stage = page.GetSelectedDpiOptionItem();
        page.SetDpiOptionItemText(stage, value);
        page.SetDpiValueSlider(value);
        StoreStageValue(page, stage, value, true);
    } else if (Named(msg, L"rate_value_slider")) {
        StoreReportRate(page, page.GetRateValueSlider());
    } else if (Named(msg, L"stabilization_value_slider")) {
        StoreStabilization(page, page.GetStabilizationValueSlider());
    } else if (Named(msg, L"sleep_value_slider")) {
        StoreSleepChoice(page, page.GetSleepValueSlider());
    } else if (Named(msg, L"scroll_speed_slider")) {
        // Moving the speed slider passes false for page mode, whereas the "scrolls_page_check"
        // branch of OnSelectChanged keeps the current mode.
        page.SetScrollSettings(false, page.GetScrollSpeed());
    } else if (Named(msg, L"double_click_slider")) {
        MouseSystemSettings settings = page.GetSystemSettings();
        settings.doubleClickTime = static_cast<uint16_t>(page.GetDoubleClickSpeed());
        page.SetSystemSettings(settings);
        page.SaveProfile();
    } else {
        return false;
    }
    return true;
}

// Refreshes the display only. Storing here would save the profile and write to the device for each
// movement of the slider, so that is left to OnValueChanged.
bool OnMoveValueChanged(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return false;
    std::wstring prefix;
    int n = 0;
    if (Split(msg, prefix, n) && Is(prefix, L"DPI_slider_")) {
        page.SetDpiStageSlider(n, page.GetDpiStageSlider(n));
        return true;
    }
    if (Named(msg, L"DPI_value_slider")) {
        const int value = page.GetDpiValueSlider();
        page.SetDpiOptionItemText(page.GetSelectedDpiOptionItem(), value);
        page.SetDpiValueSlider(value);
        return true;
    }
    return false;
}

bool OnKillFocus(CTolvarenMouseDevice& page, DuiLib::TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return false;
    std::wstring prefix;
    int n = 0;
    if (Split(msg, prefix, n) && Is(prefix, L"DPI_edit_")) {
        const int value = page.GetDpiStageEditValue(n);
        page.SetDpiStageSlider(n, value);
        // With grow false, leaving the edit of a stage outside the stored list stores and commits
        // nothing. For a stored stage the commit runs even when the text did not change.
        StoreStageValue(page, n, value, false);
        return true;
    }
    if (Named(msg, L"DPI_value_edit")) {
        const int value = page.GetDpiValueEdit();
        const int stage = page.GetSelectedDpiOptionItem();
        page.SetDpiValueSlider(value);
        page.SetDpiOptionItemText(stage, value);
        StoreStageValue(page, stage, value, false);
        return true;
    }
    return false;
}

bool OnReturn(CTolvarenMouseDevice&, DuiLib::TNotifyUI& msg)
{
    // Without a manager the focus cannot be moved, so Enter counts as not handled.
    if (msg.pSender == nullptr || msg.pSender->GetManager() == nullptr) return false;
    std::wstring prefix;
    int n = 0;
    if (!(Split(msg, prefix, n) && Is(prefix, L"DPI_edit_")) && !Named(msg, L"DPI_value_edit")) return false;
    // The focus leaves the edit: its "killfocus" stores the value, once, by the same path as a click elsewhere.
    msg.pSender->GetManager()->SetFocus(nullptr);
    return true;
}

void SetStageColor(CTolvarenMouseDevice& page, int stage, DWORD argb)
{
    page.SetDpiStageColor(stage, argb);
    std::vector<DpiStage> stages = page.GetDpiStages();
    // The page has already been given the colour; a stage outside the stored list ends here,
    // without a save or a device write.
    if (stage < 0 || stage >= static_cast<int>(stages.size())) return;
    // The top byte of argb is dropped: 0xFF3366CC is stored as red 51, green 102 and blue 204.
    stages[stage].red = static_cast<uint8_t>((argb >> 16) & 0xFF);
    stages[stage].green = static_cast<uint8_t>((argb >> 8) & 0xFF);
    stages[stage].blue = static_cast<uint8_t>(argb & 0xFF);
    page.SetDpiStages(stages);
    Commit(page);
}

}  // namespace mouse_settings
