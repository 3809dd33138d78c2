/*
 * Reads and sets the controls of the two headset audio panels, which it finds by their names in
 * the layout. Each method gets its control from the panel's PanelControlCache: single controls are
 * kept in a member once found, numbered ones are looked up by a name built on the spot. The
 * control then goes to a small helper that tolerates null, or is checked in the method itself.
 */
#include "devices/HeadsetPanels.h"

using namespace DuiLib;

namespace {

constexpr int kMagicPresetCount = 4;
// The twelve built-in presets and the custom one, numbered from 1 in the control names.
constexpr int kEqOptionCount = 13;
constexpr int kCustomNameHeight = 30;

void Select(COptionUI* option, bool on)
{
    if (option != nullptr) option->Selected(on, false);
}

void Enable(CControlUI* control, bool on)
{
    if (control != nullptr) control->SetEnabled(on);
}

void SetSlider(CSliderUI* slider, int value)
{
    if (slider != nullptr) slider->SetValue(value);
}

// A real level of 0 must differ from a missing slider, hence -1; the level operations stop on a
// negative value.
int SliderValue(CSliderUI* slider) { return slider != nullptr ? slider->GetValue() : -1; }

}  // namespace

// Without a manager there is nothing to search, and the result is null. Cached keeps no null, so a
// later call searches again.
CControlUI* PanelControlCache::Lookup(const wchar_t* name)
{
    CPaintManagerUI* manager = m_panel.GetManager();
    return manager != nullptr ? manager->FindSubControlByName(&m_panel, name) : nullptr;
}

void CMagicControlUI::EnableOptions(bool on) { Enable(m_controls.Cached(m_optionLayout, L"magic_option_layout"), on); }

// The switch and the preset area change together, so the presets can be used only while the voice
// changer is on.
void CMagicControlUI::SetMagicEnabled(bool on)
{
    Select(m_controls.Cached(m_enableOption, L"magic_enable_option"), on);
    EnableOptions(on);
}

bool CMagicControlUI::IsMagicEnabled()
{
    COptionUI* option = m_controls.Cached(m_enableOption, L"magic_enable_option");
    return option != nullptr && option->IsSelected();
}

// Clears all four options before selecting one: for n = 3, options 1 to 4 are cleared and then
// magic_option_3 is selected.
void CMagicControlUI::SelectMagicVoice(int n)
{
    for (int i = 1; i <= kMagicPresetCount; ++i) Select(m_controls.Numbered<COptionUI>(L"magic_option_", i), false);
    if (n >= 1 && n <= kMagicPresetCount) Select(m_controls.Numbered<COptionUI>(L"magic_option_", n), true);
}

void CVoice7719ControlUI::EnableCustomEq(bool on)
{
    Enable(m_controls.Cached(m_customLayout, L"custom_eq_option_layout"), on);
}

void CVoice7719ControlUI::SelectEqPreset(int n)
{
    for (int i = 1; i <= kEqOptionCount; ++i) Select(m_controls.Numbered<COptionUI>(L"7719_eq_option_", i), false);
    if (n >= 1 && n <= kEqOptionCount) Select(m_controls.Numbered<COptionUI>(L"7719_eq_option_", n), true);
}

// Band sliders are numbered from 0 in the layout, unlike the options, which start at 1.
void CVoice7719ControlUI::SetEqBand(int i, int value)
{
    SetSlider(m_controls.Numbered<CSliderUI>(L"7719_eq_hz_slider_", i), value);
}

int CVoice7719ControlUI::GetEqBand(int i) { return SliderValue(m_controls.Numbered<CSliderUI>(L"7719_eq_hz_slider_", i)); }

void CVoice7719ControlUI::SetMicInSelected(bool on) { Select(m_controls.Cached(m_micInOption, L"7719_MicIn_option"), on); }

void CVoice7719ControlUI::SetMicMonitorSelected(bool on)
{
    Select(m_controls.Cached(m_micMonitorOption, L"7719_MicMoniter_option"), on);
}

void CVoice7719ControlUI::SetMicInLevel(int value) { SetSlider(m_controls.Cached(m_micInSlider, L"7719_MicIn_slider"), value); }

void CVoice7719ControlUI::SetMicMonitorLevel(int value)
{
    SetSlider(m_controls.Cached(m_micMonitorSlider, L"7719_MicMoniter_slider"), value);
}

int CVoice7719ControlUI::GetMicInLevel() { return SliderValue(m_controls.Cached(m_micInSlider, L"7719_MicIn_slider")); }

int CVoice7719ControlUI::GetMicMonitorLevel()
{
    return SliderValue(m_controls.Cached(m_micMonitorSlider, L"7719_MicMoniter_slider"));
}

void CVoice7719ControlUI::SetCustomEqName(const std::wstring& text)
{
    if (CEditUI* edit = m_controls.Cached(m_nameEdit, L"custom_eq_name_edit")) edit->SetText(text.c_str());
}

std::wstring CVoice7719ControlUI::GetCustomEqName()
{
    CEditUI* edit = m_controls.Cached(m_nameEdit, L"custom_eq_name_edit");
    return edit != nullptr ? std::wstring(edit->GetText().GetData()) : std::wstring();
}

// The combo is checked before the item is created, so nothing is allocated without an owner; once
// added, the item belongs to the combo.
void CVoice7719ControlUI::AddCustomEqName(const std::wstring& name)
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    auto* item = new CListLabelElementUI;
    item->SetFixedHeight(kCustomNameHeight);
    item->SetResourceText(false);
    item->SetText(name.c_str());
    item->SetUserData(name.c_str());
    combo->Add(item);
}

int CVoice7719ControlUI::GetSelectedCustomEq()
{
    CComboUI* combo = Combo();
    return combo != nullptr ? combo->GetCurSel() : -1;
}

int CVoice7719ControlUI::GetCustomEqCount()
{
    CComboUI* combo = Combo();
    return combo != nullptr ? combo->GetCount() : 0;
}

void CVoice7719ControlUI::SelectCustomEq(int n)
{
    if (CComboUI* combo = Combo()) combo->SelectItem(n, false, false);
    SetCustomEqName(std::wstring());
}

// An index outside the list is ignored. Items after n move up one place, so callers must shift
// whatever they keep by the same index.
void CVoice7719ControlUI::RemoveCustomEq(int n)
{
    CComboUI* combo = Combo();
    if (combo != nullptr && n >= 0 && n < combo->GetCount()) combo->RemoveAt(n);
}

void CVoice7719ControlUI::ClearCustomEqNames()
{
    if (CComboUI* combo = Combo()) combo->RemoveAll();
}

// The range check comes first because the item is used without a null check.
std::wstring CVoice7719ControlUI::GetCustomEqText(int n)
{
    CComboUI* combo = Combo();
    if (combo == nullptr || n < 0 || n >= combo->GetCount()) return std::wstring();
    return combo->GetItemAt(n)->GetText().GetData();
}
