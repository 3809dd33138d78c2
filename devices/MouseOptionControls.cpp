// The mouse page's option controls: polling-rate options, system mouse settings, settings-page tabs, the
// four drop-down lists with their stepped sliders and the performance options. They move values between the
// controls and the caller; the main window stores them and writes the device.
#include "devices/TolvarenMouseDevice.h"

#include "devices/MouseSteppedSlider.h"

#include <algorithm>

using DuiLib::CControlUI;
using DuiLib::COptionUI;
using DuiLib::CSliderUI;

namespace {

constexpr int kPollingRateOptions = 5;
constexpr int kLodOptions = 11;
constexpr int kBinaryOptions = 2;
constexpr int kFewChoices = 4;        // report rates of the small models
constexpr int kFewStabilization = 3;  // stabilisation levels of the small models
constexpr int kManyChoices = 7;

// Drop-down list geometry, in layout units.
constexpr int kListWidth = 300;
constexpr int kListHeight = 132;
constexpr int kStabilizationListHeight = 102;
constexpr int kListRaise = 120;
constexpr SIZE kHiddenListPosition = {25, 245};

bool IsSmallModel(int model) { return model == 4 || model == 6 || model == 12 || model == 18; }

}  // namespace

int CTolvarenMouseDevice::RateChoiceCount() const { return IsSmallModel(GetModelIndex()) ? kFewChoices : kManyChoices; }

int CTolvarenMouseDevice::StabilizationChoiceCount() const
{
    return IsSmallModel(GetModelIndex()) ? kFewStabilization : kManyChoices;
}

MouseBlockLimits CTolvarenMouseDevice::SettingsBlockLimits() const
{
    MouseBlockLimits limits;
    limits.rateChoices = RateChoiceCount();
    limits.stabilizationChoices = StabilizationChoiceCount();
    // Stage values come from the stage sliders and the value slider: the higher of their maximums bounds them.
    // A device that gave no range bounds nothing.
    const int sliderMaximum = std::max(m_dpiRange.sliderMaximum, DpiValueSliderMaximum(m_dpiRange));
    if (m_dpiRange.Known() && sliderMaximum > 0) limits.stageValueMaximum = sliderMaximum;
    return limits;
}

void CTolvarenMouseDevice::SelectOnlyOption(const wchar_t* prefix, int count, int option)
{
    for (int i = 0; i < count; ++i)
        if (auto* item = FindNumbered<COptionUI>(prefix, i)) item->Selected(i == option, false);
}

void CTolvarenMouseDevice::SetPollingRateOption(int option)
{
    if (option < 0 || option >= kPollingRateOptions) option = 0;
    SelectOnlyOption(L"polling_rate_option_", kPollingRateOptions, option);
}

int CTolvarenMouseDevice::GetPointerSpeed()
{
    auto* slider = Find<CSliderUI>(L"pointer_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

int CTolvarenMouseDevice::GetDoubleClickSpeed()
{
    auto* slider = Find<CSliderUI>(L"double_click_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CTolvarenMouseDevice::ShowPointerSpeed(int speed)
{
    if (auto* slider = Find<CSliderUI>(L"pointer_speed_slider")) slider->SetValue(speed);
}

void CTolvarenMouseDevice::ShowDoubleClickSpeed(int time)
{
    if (auto* slider = Find<CSliderUI>(L"double_click_slider")) slider->SetValue(time);
}

int CTolvarenMouseDevice::GetDoubleClickMaximum()
{
    auto* slider = Find<CSliderUI>(L"double_click_slider");
    return slider != nullptr ? slider->GetMaxValue() : 0;
}

void CTolvarenMouseDevice::SetScrollSettings(bool pageMode, int speed)
{
    auto* box = Find<COptionUI>(L"scrolls_page_check");
    auto* slider = Find<CSliderUI>(L"scroll_speed_slider");
    if (box == nullptr || slider == nullptr) return;
    box->Selected(pageMode, false);
    slider->SetValue(speed);
}

bool CTolvarenMouseDevice::GetScrollPageMode()
{
    auto* box = Find<COptionUI>(L"scrolls_page_check");
    return box != nullptr && box->IsSelected();
}

int CTolvarenMouseDevice::GetScrollSpeed()
{
    auto* slider = Find<CSliderUI>(L"scroll_speed_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

void CTolvarenMouseDevice::SelectSettingsPage(int page)
{
    auto* pages = Find<DuiLib::CTabLayoutUI>(L"mouse_device_seting_layout");
    if (pages == nullptr) return;
    if (page < 0 || page >= pages->GetCount()) page = 0;
    pages->SelectItem(page);
    if (auto* tabs = Find<DuiLib::CContainerUI>(L"mouse_option_layout")) {
        const std::wstring wanted = NumberedName(L"mouse_device_seting_option_", page);
        for (int i = 0; i < tabs->GetCount(); ++i) {
            auto* tab = dynamic_cast<COptionUI*>(tabs->GetItemAt(i));
            if (tab == nullptr || _tcscmp(tab->GetClass(), _T("OptionUI")) != 0) continue;
            tab->Selected(_wcsicmp(tab->GetName().GetData(), wanted.c_str()) == 0, false);
        }
    }
    ShowButtonsPageControls(page == kButtonsSettingsPage);
}

// ---- drop-down lists ----

void CTolvarenMouseDevice::ShowDropDown(const wchar_t* opener, const wchar_t* list, int height, bool show, RECT anchor)
{
    CControlUI* layout = FindSubControl(list);
    if (layout == nullptr) return;
    layout->SetVisible(show);
    // The opener follows the list, and tells the main window so.
    if (auto* button = Find<COptionUI>(opener)) button->Selected(show, true);
    if (show) {
        if (m_pManager != nullptr) m_pManager->GetDPIObj()->ScaleBack(&anchor);
        layout->SetFixedWidth(kListWidth);
        layout->SetFixedHeight(height);
        layout->SetFixedXY({anchor.left, anchor.bottom - kListRaise});
    } else {
        layout->SetFixedWidth(0);
        layout->SetFixedHeight(0);
        layout->SetFixedXY(kHiddenListPosition);
    }
}

void CTolvarenMouseDevice::SetDropDownText(const wchar_t* opener, const wchar_t* list, const wchar_t* text)
{
    CControlUI* button = FindSubControl(opener);
    if (button == nullptr) return;
    button->SetText(text);
    ShowDropDown(opener, list, 0, false, RECT{});
}

void CTolvarenMouseDevice::ShowRateOptionList(bool show, RECT anchor)
{
    ShowDropDown(L"rate_option", L"rate_option_list_layout", kListHeight, show, anchor);
}

void CTolvarenMouseDevice::ShowStabilizationOptionList(bool show, RECT anchor)
{
    ShowDropDown(L"stabilization_option", L"stabilization_option_list_layout", kStabilizationListHeight, show, anchor);
}

void CTolvarenMouseDevice::ShowLodOptionList(bool show, RECT anchor)
{
    ShowDropDown(L"LOD_option", L"LOD_option_list_layout", kListHeight, show, anchor);
}

void CTolvarenMouseDevice::ShowSleepOptionList(bool show, RECT anchor)
{
    ShowDropDown(L"sleep_option", L"sleep_option_list_layout", kListHeight, show, anchor);
}

void CTolvarenMouseDevice::SetRateOptionText(const wchar_t* text)
{
    SetDropDownText(L"rate_option", L"rate_option_list_layout", text);
}

void CTolvarenMouseDevice::SetStabilizationOptionText(const wchar_t* text)
{
    SetDropDownText(L"stabilization_option", L"stabilization_option_list_layout", text);
}

void CTolvarenMouseDevice::SetLodOptionText(const wchar_t* text)
{
    SetDropDownText(L"LOD_option", L"LOD_option_list_layout", text);
}

void CTolvarenMouseDevice::SetSleepOptionText(const wchar_t* text)
{
    SetDropDownText(L"sleep_option", L"sleep_option_list_layout", text);
}

// ---- stepped sliders ----

namespace {

void SetStepped(CSliderUI* slider, int index, int steps)
{
    // An index from a profile or a device block is bounded before it becomes a position.
    if (slider != nullptr) slider->SetValue(SteppedSliderPosition(std::clamp(index, 0, steps - 1), steps));
}

int GetStepped(CSliderUI* slider, int steps) { return slider != nullptr ? SteppedSliderIndex(slider->GetValue(), steps) : 0; }

}  // namespace

void CTolvarenMouseDevice::SetRateValueSlider(int index)
{
    SetStepped(Find<CSliderUI>(L"rate_value_slider"), index, RateChoiceCount());
}

int CTolvarenMouseDevice::GetRateValueSlider() { return GetStepped(Find<CSliderUI>(L"rate_value_slider"), RateChoiceCount()); }

void CTolvarenMouseDevice::SetStabilizationValueSlider(int index)
{
    SetStepped(Find<CSliderUI>(L"stabilization_value_slider"), index, StabilizationChoiceCount());
}

int CTolvarenMouseDevice::GetStabilizationValueSlider()
{
    return GetStepped(Find<CSliderUI>(L"stabilization_value_slider"), StabilizationChoiceCount());
}

void CTolvarenMouseDevice::SetSleepValueSlider(int index)
{
    SetStepped(Find<CSliderUI>(L"sleep_value_slider"), index, kSleepChoiceCount);
}

int CTolvarenMouseDevice::GetSleepValueSlider() { return GetStepped(Find<CSliderUI>(L"sleep_value_slider"), kSleepChoiceCount); }

// ---- performance options: n is not clamped, a number outside the family selects none ----

void CTolvarenMouseDevice::SetLodOption(int option) { SelectOnlyOption(L"performance_LOD_", kLodOptions, option); }

void CTolvarenMouseDevice::SetLinearCalibrationOption(int option)
{
    SelectOnlyOption(L"performance_linear_calibration_", kBinaryOptions, option);
}

void CTolvarenMouseDevice::SetMobileSynchronizationOption(int option)
{
    SelectOnlyOption(L"performance_mobile_synchronization_", kBinaryOptions, option);
}

void CTolvarenMouseDevice::SetRippleControlOption(int option)
{
    SelectOnlyOption(L"performance_ripple_control_", kBinaryOptions, option);
}

void CTolvarenMouseDevice::SetFpsSwitchDpiOption(int option)
{
    SelectOnlyOption(L"fps_switch_dpi_", kBinaryOptions, option);
}

void CTolvarenMouseDevice::SetQuicklySwitchDpiOption(int option)
{
    SelectOnlyOption(L"quickly_switch_dpi_", kBinaryOptions, option);
}

// ---- one choice in every control of its family ----

void CTolvarenMouseDevice::ShowListChoice(const wchar_t* opener, const wchar_t* list, const wchar_t* itemPrefix,
                                          int index)
{
    auto* item = FindNumbered<COptionUI>(itemPrefix, index);
    for (int i = 0; auto* other = FindNumbered<COptionUI>(itemPrefix, i); ++i) other->Selected(i == index, false);
    // A choice the list does not hold keeps the opener's text: nothing better is known to show. The opener
    // takes the item's text id, not its translation, so it follows a later language change as the item does.
    if (item != nullptr) SetDropDownText(opener, list, item->GetRawText().GetData());
}

void CTolvarenMouseDevice::ShowReportRate(int index)
{
    // The buttons offer the lower rates only; a higher rate selects none of them rather than a wrong one.
    if (index >= 0 && index < kPollingRateOptions) SetPollingRateOption(index);
    else SelectOnlyOption(L"polling_rate_option_", kPollingRateOptions, -1);
    SetRateValueSlider(index);
    ShowListChoice(L"rate_option", L"rate_option_list_layout", L"rate_option_item_", index);
}

void CTolvarenMouseDevice::ShowStabilization(int level)
{
    SetStabilizationValueSlider(level);
    ShowListChoice(L"stabilization_option", L"stabilization_option_list_layout", L"stabilization_option_item_", level);
}

void CTolvarenMouseDevice::ShowSleepChoice(int choice)
{
    SetSleepValueSlider(choice);
    ShowListChoice(L"sleep_option", L"sleep_option_list_layout", L"sleep_option_item_", choice);
}

void CTolvarenMouseDevice::ShowLod(int lod)
{
    SetLodOption(lod);
    ShowListChoice(L"LOD_option", L"LOD_option_list_layout", L"LOD_option_item_", lod);
}
