// The mouse page's DPI controls: one row per stage (slider, DPI edit, enable and select boxes) or the stage
// selector (one option item per stage and one value slider with its edit). A model's layout carries one of
// the two sets; an operation whose control is missing does nothing or gives its default.
#include "devices/TolvarenMouseDevice.h"

#include <algorithm>

using DuiLib::CControlUI;
using DuiLib::CEditUI;
using DuiLib::COptionUI;
using DuiLib::CSliderUI;

namespace {

const wchar_t kActiveThumb[] = L"Control/SliderBar1_Thumb.png";
const wchar_t kInactiveThumb[] = L"Control/SliderBar2_Thumb.png";
const wchar_t kStageFore[] = L"Control/SliderBar_BK1.png";

std::wstring Decimal(int value) { return std::to_wstring(value); }

std::wstring TextOf(CControlUI* control) { return control != nullptr ? control->GetText().GetData() : L""; }

int BoundedStageValue(int value) { return std::clamp(value, 0, kMaxDpiStageValue); }

}  // namespace

void CTolvarenMouseDevice::ApplyDpiRange()
{
    // A device that gave no step has no usable range: nothing can be converted, so nothing can be edited.
    if (!m_dpiRange.Known()) {
        EnableDpiControls(false);
        return;
    }
    const int maximum = DpiValueSliderMaximum(m_dpiRange);
    if (auto* slider = Find<CSliderUI>(L"DPI_value_slider")) {
        slider->SetMinValue(0);
        slider->SetMaxValue(maximum);
    }
    for (int stage = 0; stage < kMaxDpiStages; ++stage)
        if (auto* slider = FindNumbered<CSliderUI>(L"DPI_slider_", stage)) {
            slider->SetMinValue(0);
            slider->SetMaxValue(m_dpiRange.sliderMaximum);
        }
    SetDpiMinText(m_dpiRange.minimumDpi);
    SetDpiMaxText(maximum);
    EnableDpiControls(true);
}

void CTolvarenMouseDevice::EnableDpiControls(bool enable)
{
    if (CControlUI* all = FindSubControl(_T("DPI_setting_layout"))) all->SetEnabled(enable);
}

// ---- stage rows ----

void CTolvarenMouseDevice::SetDpiStageEnabled(int stage, bool enable)
{
    CControlUI* row = FindNumbered<CControlUI>(L"DPI_layout_", stage);
    if (row == nullptr) return;
    row->SetEnabled(enable);
    auto* box = FindNumbered<COptionUI>(L"DPI_enable_check_", stage);
    if (box == nullptr) return;
    box->Selected(enable, false);

    const int stageCount = static_cast<int>(m_dpiStages.size());
    if (enable) {
        for (int i = 0; i < stageCount; ++i)
            if (auto* other = FindNumbered<COptionUI>(L"DPI_enable_check_", i)) other->SetEnabled(true);
        return;
    }
    // The last stage left on cannot be switched off.
    COptionUI* lastOn = nullptr;
    int on = 0;
    for (int i = 0; i < stageCount; ++i)
        if (auto* other = FindNumbered<COptionUI>(L"DPI_enable_check_", i); other != nullptr && other->IsSelected()) {
            ++on;
            lastOn = other;
        }
    if (on == 1) lastOn->SetEnabled(false);
}

bool CTolvarenMouseDevice::IsDpiStageEnabled(int stage)
{
    auto* box = FindNumbered<COptionUI>(L"DPI_enable_check_", stage);
    return box != nullptr && box->IsSelected();
}

void CTolvarenMouseDevice::SetDpiStageSlider(int stage, int value)
{
    auto* slider = FindNumbered<CSliderUI>(L"DPI_slider_", stage);
    if (slider == nullptr) return;
    slider->SetValue(value);
    auto* edit = FindNumbered<CEditUI>(L"DPI_edit_", stage);
    if (edit == nullptr) return;

    const bool active = stage == m_profile.GetActiveDpiStage();
    const wchar_t* thumb = active ? kActiveThumb : kInactiveThumb;
    slider->SetForeImage(kStageFore);
    slider->SetThumbImage(thumb);
    slider->SetThumbHotImage(thumb);
    slider->SetThumbPushedImage(thumb);
    // The active stage cannot be switched off.
    if (auto* enableBox = FindNumbered<COptionUI>(L"DPI_enable_check_", stage)) enableBox->SetEnabled(!active);
    if (auto* selectBox = FindNumbered<COptionUI>(L"DPI_select_check_", stage)) selectBox->Selected(active, false);

    edit->SetText(Decimal(StageRowDpi(m_dpiRange, value)).c_str());
}

int CTolvarenMouseDevice::GetDpiStageSlider(int stage)
{
    auto* slider = FindNumbered<CSliderUI>(L"DPI_slider_", stage);
    return slider != nullptr ? slider->GetValue() : 0;
}

int CTolvarenMouseDevice::GetDpiStageEditValue(int stage)
{
    auto* edit = FindNumbered<CEditUI>(L"DPI_edit_", stage);
    if (edit == nullptr) return 0;
    // Without a range the typed text cannot be converted: the stage keeps its value.
    if (!m_dpiRange.Known()) return GetDpiStageSlider(stage);
    return BoundedStageValue(StageRowValue(m_dpiRange, TextOf(edit)));
}

int CTolvarenMouseDevice::StageValueAsTyped(int value)
{
    // Without a range or a DPI control nothing is shown for the value: only the sliders' end bounds it.
    const int maximum = SettingsBlockLimits().stageValueMaximum;
    if (!m_dpiRange.Known()) return std::min(value, maximum);
    if (FindNumbered<CSliderUI>(L"DPI_slider_", 0) != nullptr)
        return BoundedStageValue(StageRowValueAsTyped(m_dpiRange, value));
    if (Find<CEditUI>(L"DPI_value_edit") != nullptr) return BoundedStageValue(ValueRuleValueAsTyped(m_dpiRange, value));
    return std::min(value, maximum);
}

// ---- stage selector ----

void CTolvarenMouseDevice::SelectDpiOptionItem(int stage)
{
    if (auto* item = FindNumbered<COptionUI>(L"dpi_option_item_", stage)) item->Selected(true, false);
}

int CTolvarenMouseDevice::GetSelectedDpiOptionItem()
{
    for (int stage = 0; stage < static_cast<int>(m_dpiStages.size()); ++stage) {
        auto* item = FindNumbered<COptionUI>(L"dpi_option_item_", stage);
        if (item == nullptr) return 0;
        if (item->IsSelected()) return stage;
    }
    return 0;
}

void CTolvarenMouseDevice::SetDpiOptionItemText(int stage, int value)
{
    if (auto* item = FindNumbered<COptionUI>(L"dpi_option_item_", stage))
        item->SetText(Decimal(ValueRuleDpi(m_dpiRange, value)).c_str());
}

int CTolvarenMouseDevice::GetDpiOptionItemValue(int stage)
{
    auto* item = FindNumbered<COptionUI>(L"dpi_option_item_", stage);
    if (item == nullptr) return m_dpiRange.minimumDpi;
    // Without a range the shown DPI cannot be converted back: the stage keeps its stored value.
    if (!m_dpiRange.Known())
        return stage >= 0 && stage < static_cast<int>(m_dpiStages.size()) ? m_dpiStages[stage].x : 0;
    return BoundedStageValue(ValueRuleValue(m_dpiRange, TextOf(item), false));
}

void CTolvarenMouseDevice::SetDpiValueSlider(int value)
{
    auto* slider = Find<CSliderUI>(L"DPI_value_slider");
    auto* edit = Find<CEditUI>(L"DPI_value_edit");
    if (slider == nullptr || edit == nullptr) return;
    slider->SetValue(value);
    edit->SetText(Decimal(ValueRuleDpi(m_dpiRange, value)).c_str());
}

void CTolvarenMouseDevice::SetDpiValueSliderOnly(int value)
{
    if (auto* slider = Find<CSliderUI>(L"DPI_value_slider")) slider->SetValue(value);
}

int CTolvarenMouseDevice::GetDpiValueSlider()
{
    auto* slider = Find<CSliderUI>(L"DPI_value_slider");
    return slider != nullptr ? slider->GetValue() : 0;
}

int CTolvarenMouseDevice::GetDpiValueEdit()
{
    auto* edit = Find<CEditUI>(L"DPI_value_edit");
    if (edit == nullptr) return m_dpiRange.minimumDpi;
    if (!m_dpiRange.Known()) return GetDpiValueSlider();
    return BoundedStageValue(ValueRuleValue(m_dpiRange, TextOf(edit), true));
}

void CTolvarenMouseDevice::SetDpiMinText(int dpi)
{
    if (auto* label = Find<CControlUI>(L"DPI_min_text")) label->SetText((Decimal(dpi) + L" DPI").c_str());
}

void CTolvarenMouseDevice::SetDpiMaxText(int value)
{
    if (auto* label = Find<CControlUI>(L"DPI_max_text"))
        label->SetText((Decimal(ValueRuleDpi(m_dpiRange, value)) + L" DPI").c_str());
}
