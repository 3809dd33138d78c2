/*
 * Turns a device's light and music-light records into control states on the lighting page and
 * reads them back. The owner first sets the device family and fills the mode list; SetLightInfo
 * then writes the controls and has UpdateModeLayout enable or hide rows for that family and mode.
 * Plain light values live in the controls alone, so the getters read them from there, while the
 * music-light record is also kept in a member that GetAudioLightInfo updates and returns. Controls
 * are found by name: the light setters skip a missing one, whereas the music-light record
 * functions throw LightPanelError for those they need.
 */
#include "panels/LightControlUI.h"

#include "link/DebugOutput.h"
#include "panels/ControlLookup.h"

#include <string>

using DuiLib::CComboUI;
using DuiLib::CControlUI;
using DuiLib::CDuiString;
using DuiLib::CEditUI;
using DuiLib::COptionUI;
using DuiLib::CSliderUI;
using panel_lookup::AsColorPalette;
using panel_lookup::AsCombo;
using panel_lookup::AsOption;
using panel_lookup::AsSlider;

namespace {

const int kModeItemHeight = 30;
const int kAudioModeWithoutColour = 3;

// Packs the components as 0xAARRGGBB with full alpha, so 255, 128, 0 becomes 0xFFFF8000.
DWORD OpaqueColor(uint8_t red, uint8_t green, uint8_t blue)
{
    return 0xFF000000u | (static_cast<DWORD>(red) << 16) | (static_cast<DWORD>(green) << 8) | blue;
}

std::wstring Decimal(int value)
{
    return std::to_wstring(value);
}

int ComboSelection(CComboUI* combo)
{
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void SelectComboItem(CComboUI* combo, int index)
{
    if (combo != nullptr) combo->SelectItem1(index, false, false);
}

void SelectQuietly(COptionUI* option, bool selected)
{
    if (option != nullptr) option->Selected(selected, false);
}

}  // namespace

CControlUI* CLightControlUI::CreateControl()
{
    return new CLightControlUI;
}

CControlUI* CLightControlUI::Find(LPCTSTR name)
{
    return FindSubControl(name);
}

// The reference points into the map, so storing the lookup result updates the entry itself. A
// failed lookup leaves a null entry, which makes the next call search again. The map does not own
// the controls: a kept pointer is good only as long as that control exists in the page.
CControlUI* CLightControlUI::Cached(LPCTSTR name)
{
    CControlUI*& slot = m_controls[name];
    if (slot == nullptr) slot = Find(name);
    return slot;
}

// Searches on each call instead of using the cache, and ignores a name the page does not have, so
// mode rules can address rows that a layout lacks.
void CLightControlUI::EnableControl(LPCTSTR name, bool enable)
{
    if (CControlUI* control = Find(name)) control->SetEnabled(enable);
}

void CLightControlUI::ShowControl(LPCTSTR name, bool show)
{
    if (CControlUI* control = Find(name)) control->SetVisible(show);
}

// ---- set-up ----

void CLightControlUI::SetModeList(std::vector<std::wstring> modeKeys, std::vector<int> visible, int maxBrightness,
                                  int maxSpeed)
{
    CComboUI* combo = AsCombo(Cached(_T("light_combo_modeSelect")));
    if (combo == nullptr) return;
    // Flags beyond the end of the visible list stay 0: three keys with flags {1, 0} give {1, 0,
    // 0}, matching the visibility set on the items below.
    m_modeVisible.assign(modeKeys.size(), 0);
    for (size_t i = 0; i < modeKeys.size() && i < visible.size(); ++i) m_modeVisible[i] = visible[i];
    combo->RemoveAll();
    for (size_t i = 0; i < modeKeys.size(); ++i) {
        auto* item = new DuiLib::CListLabelElementUI;
        item->SetFixedHeight(kModeItemHeight);
        item->SetText(modeKeys[i].c_str());
        item->SetUserData(modeKeys[i].c_str());
        item->SetResourceText(true);
        // A hidden mode keeps its place: the item index is the light mode number.
        item->SetVisible(i < visible.size() && visible[i] != 0);
        combo->Add(item);
    }
    if (CSliderUI* brightness = AsSlider(Cached(_T("deng_light_slider")))) {
        brightness->SetMaxValue(maxBrightness);
        if (CSliderUI* speed = AsSlider(Cached(_T("deng_speed_slider")))) speed->SetMaxValue(maxSpeed);
    }
}

// With flags {1, 0, 1}, modes 0 and 2 are offered, while 1, 3 and -1 are not. Until SetModeList
// has filled the flags, no mode is.
bool CLightControlUI::IsLightModeOffered(int mode) const
{
    return mode >= 0 && mode < static_cast<int>(m_modeVisible.size()) && m_modeVisible[mode] != 0;
}

// ---- the light setting ----

void CLightControlUI::SetLightInfo(const LightInfo& info)
{
    SelectLightMode(info.mode);
    SetBrightness(info.brightness);
    SetSpeed(info.speed);
    SetRedText(Decimal(info.red).c_str());
    SetGreenText(Decimal(info.green).c_str());
    SetBlueText(Decimal(info.blue).c_str());
    const DWORD color = OpaqueColor(info.red, info.green, info.blue);
    SetPaletteColor(color);
    // SetPaletteColor passes its colour on to the button only when the palette exists, so the
    // button is set here as well.
    SetColorButtonColor(color);
    SetSevenColor(info.multiColor);
    SelectKWPBMode(info.kwpbMode);
    SetDirection(info.direction);
    // SelectLightMode has already applied the layout, but only if the mode combo exists; this call
    // covers a page without one. A family that was never set matches no rule and leaves the rows
    // alone.
    UpdateModeLayout(m_family, info.mode);
}

void CLightControlUI::SelectLightMode(int index)
{
    CComboUI* combo = AsCombo(Cached(_T("light_combo_modeSelect")));
    if (combo == nullptr) return;
    combo->SelectItem1(index, false, false);
    UpdateModeLayout(m_family, index);
}

int CLightControlUI::GetLightMode()
{
    return ComboSelection(AsCombo(Cached(_T("light_combo_modeSelect"))));
}

void CLightControlUI::SelectCustomMode(int index)
{
    SelectComboItem(AsCombo(Cached(_T("light_combo_custommodeSelect"))), index);
}

int CLightControlUI::GetCustomMode()
{
    return ComboSelection(AsCombo(Cached(_T("light_combo_custommodeSelect"))));
}

void CLightControlUI::SelectKWPBMode(int index)
{
    SelectComboItem(AsCombo(Cached(_T("light_combo_KWPBmodeSelect"))), index);
}

int CLightControlUI::GetKWPBMode()
{
    return ComboSelection(AsCombo(Cached(_T("light_combo_KWPBmodeSelect"))));
}

void CLightControlUI::SetBrightness(int value)
{
    if (CSliderUI* slider = AsSlider(Cached(_T("deng_light_slider")))) slider->SetValue(value);
}

int CLightControlUI::GetBrightness()
{
    CSliderUI* slider = AsSlider(Cached(_T("deng_light_slider")));
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightControlUI::SetSpeed(int value)
{
    if (CSliderUI* slider = AsSlider(Cached(_T("deng_speed_slider")))) slider->SetValue(value);
}

int CLightControlUI::GetSpeed()
{
    CSliderUI* slider = AsSlider(Cached(_T("deng_speed_slider")));
    return slider != nullptr ? slider->GetValue() : 0;
}

void CLightControlUI::SetRedText(LPCTSTR text)
{
    if (CControlUI* edit = Cached(_T("deng_edit_R"))) edit->SetText(text);
}

CDuiString CLightControlUI::GetRedText()
{
    CControlUI* edit = Cached(_T("deng_edit_R"));
    return edit != nullptr ? edit->GetText() : CDuiString();
}

void CLightControlUI::SetGreenText(LPCTSTR text)
{
    if (CControlUI* edit = Cached(_T("deng_edit_G"))) edit->SetText(text);
}

CDuiString CLightControlUI::GetGreenText()
{
    CControlUI* edit = Cached(_T("deng_edit_G"));
    return edit != nullptr ? edit->GetText() : CDuiString();
}

void CLightControlUI::SetBlueText(LPCTSTR text)
{
    if (CControlUI* edit = Cached(_T("deng_edit_B"))) edit->SetText(text);
}

CDuiString CLightControlUI::GetBlueText()
{
    CControlUI* edit = Cached(_T("deng_edit_B"));
    return edit != nullptr ? edit->GetText() : CDuiString();
}

void CLightControlUI::SetPaletteColor(DWORD argb)
{
    DuiLib::CColorPaletteUI* palette = AsColorPalette(Cached(_T("deng_Color_Pallet")));
    if (palette == nullptr) return;
    palette->SetSelectColor(argb);
    SetColorButtonColor(argb);
}

DWORD CLightControlUI::GetPaletteColor()
{
    DuiLib::CColorPaletteUI* palette = AsColorPalette(Cached(_T("deng_Color_Pallet")));
    return palette != nullptr ? palette->GetSelectColor() : 0xFF000000u;
}

void CLightControlUI::SetColorButtonColor(DWORD argb)
{
    if (CControlUI* button = Cached(_T("deng_colordp_btn"))) button->SetBkColor(argb);
}

// Builds the control name from the number, so 3 reads the background of color_option_3. The result
// is 0 when there is no such option.
DWORD CLightControlUI::GetPresetColor(int n)
{
    const std::wstring name = L"color_option_" + Decimal(n);
    CControlUI* option = Cached(name.c_str());
    return option != nullptr ? option->GetBkColor() : 0;
}

void CLightControlUI::SetSevenColor(int flag)
{
    SelectQuietly(AsOption(Cached(_T("deng_7color_check"))), flag != 0);
}

bool CLightControlUI::IsSevenColor()
{
    COptionUI* check = AsOption(Cached(_T("deng_7color_check")));
    return check != nullptr && check->IsSelected();
}

// Nonzero selects the left option and zero the right one. Both are required, so a page with one of
// them missing is left unchanged instead of showing half a choice.
void CLightControlUI::SetDirection(int flag)
{
    COptionUI* left = AsOption(Cached(_T("deng_FXL_check")));
    COptionUI* right = AsOption(Cached(_T("deng_FXR_check")));
    if (left == nullptr || right == nullptr) return;
    left->Selected(flag != 0, false);
    right->Selected(flag == 0, false);
}

void CLightControlUI::ShowSameModeOption()
{
    // The synchronised-lighting option is not offered on this panel.
    if (CControlUI* option = Cached(_T("deng_same_mode"))) option->SetVisible(false);
}

// ---- the music-light setting ----

void CLightControlUI::SetAudioLightInfo(AudioLightInfo info)
{
    // Stored before any lookup, so the record is kept even if a missing control makes this throw.
    // GetAudioLightInfo needs it for the colour that is not on screen, as the page shows either
    // the foreground or the background colour.
    m_audioLightInfo = info;
    CComboUI* combo = AsCombo(Find(_T("light_combo_audiomodeSelect")));
    if (combo == nullptr) throw LightPanelError(" SetAudioLightInfo control is NULL");
    combo->SelectItem1(info.audioMode, false, false);
    CControlUI* button = Find(_T("deng_audiocolordp_btn"));
    if (button == nullptr) throw LightPanelError("GetAudioLightInfo control is NULL");

    COptionUI* backgroundOption = AsOption(Find(_T("audio_BkColor_check")));
    COptionUI* foregroundOption = AsOption(Find(_T("audio_FgColor_check")));
    COptionUI* sevenColor = AsOption(Find(_T("deng_7audiocolor_check")));
    uint8_t red, green, blue;
    // The flag picks which of the two stored colours fills the shared edits, palette and button.
    // With a nonzero flag and foreground 10, 20, 30 the edits show those numbers and the button
    // gets 0xFF0A141E.
    if (info.colorTypeFlag != 0) {
        red = info.fgRed, green = info.fgGreen, blue = info.fgBlue;
        SelectQuietly(backgroundOption, false);
        SelectQuietly(foregroundOption, true);
        if (sevenColor != nullptr) {
            sevenColor->SetEnabled(true);
            sevenColor->Selected(info.sevenColor != 0, false);
        }
    } else {
        red = info.bkRed, green = info.bkGreen, blue = info.bkBlue;
        SelectQuietly(backgroundOption, true);
        SelectQuietly(foregroundOption, false);
        // Rainbow colours apply to the foreground only; the box keeps its state for when it comes back.
        if (sevenColor != nullptr) sevenColor->SetEnabled(false);
    }
    if (CControlUI* edit = Find(_T("deng_audioedit_R"))) edit->SetText(Decimal(red).c_str());
    if (CControlUI* edit = Find(_T("deng_audioedit_G"))) edit->SetText(Decimal(green).c_str());
    if (CControlUI* edit = Find(_T("deng_audioedit_B"))) edit->SetText(Decimal(blue).c_str());
    const DWORD color = OpaqueColor(red, green, blue);
    if (DuiLib::CColorPaletteUI* palette = AsColorPalette(Find(_T("deng_audioColor_Pallet"))))
        palette->SetSelectColor(color);
    button->SetBkColor(color);

    const bool colourRows = info.audioMode != kAudioModeWithoutColour;
    EnableControl(_T("light_audiocolor_layout"), colourRows);
    EnableControl(_T("audiocolorpallet_layout"), colourRows);
}

// Refreshes the stored record from the controls and returns a copy. The button colour is taken
// over only when takeButtonColour is nonzero; otherwise both stored colours come back unchanged.
AudioLightInfo CLightControlUI::GetAudioLightInfo(int takeButtonColour)
{
    CComboUI* combo = AsCombo(Find(_T("light_combo_audiomodeSelect")));
    // Each lookup depends on the one before, so a single missing control ends in a null
    // foregroundOption. The one test below therefore covers all five, and it throws before the
    // record is touched.
    CControlUI* button = combo ? Find(_T("deng_audiocolordp_btn")) : nullptr;
    COptionUI* sevenColor = button ? AsOption(Find(_T("deng_7audiocolor_check"))) : nullptr;
    COptionUI* backgroundOption = sevenColor ? AsOption(Find(_T("audio_BkColor_check"))) : nullptr;
    COptionUI* foregroundOption = backgroundOption ? AsOption(Find(_T("audio_FgColor_check"))) : nullptr;
    if (foregroundOption == nullptr) throw LightPanelError("GetAudioLightInfo control is NULL");

    // A reference, so the assignments below change the member. The target is judged by the option
    // opposite to the stored one: with flag 1 a selected background gives 0, with flag 0 a
    // selected foreground gives 1, and if neither is selected the target stays.
    AudioLightInfo& info = m_audioLightInfo;
    info.audioMode = static_cast<uint8_t>(combo->GetCurSel());
    info.sevenColor = sevenColor->IsSelected() ? 1 : 0;
    // The colour target follows the option the user chose last.
    if (info.colorTypeFlag != 0)
        info.colorTypeFlag = backgroundOption->IsSelected() ? 0 : 1;
    else
        info.colorTypeFlag = foregroundOption->IsSelected() ? 1 : 0;
    // The target flag is settled first because it decides which stored colour is overwritten. A
    // button colour of 0xFF0A141E splits into 10, 20, 30, each cast dropping the higher bits, and
    // the other target's colour stays as it was.
    if (takeButtonColour != 0) {
        const DWORD color = button->GetBkColor();
        const uint8_t red = static_cast<uint8_t>(color >> 16);
        const uint8_t green = static_cast<uint8_t>(color >> 8);
        const uint8_t blue = static_cast<uint8_t>(color);
        if (info.colorTypeFlag != 0)
            info.fgRed = red, info.fgGreen = green, info.fgBlue = blue;
        else
            info.bkRed = red, info.bkGreen = green, info.bkBlue = blue;
    }
    info.audioMode = static_cast<uint8_t>(combo->GetCurSel());
    return info;
}

DWORD CLightControlUI::GetAudioPresetColor(int n)
{
    const std::wstring name = L"audiocolor_option_" + Decimal(n);
    CControlUI* option = Cached(name.c_str());
    DebugOutput(name.c_str());
    DebugOutput(L"GetLightAudioColor");
    return option != nullptr ? option->GetBkColor() : 0;
}

DWORD CLightControlUI::GetAudioPaletteColor()
{
    DuiLib::CColorPaletteUI* palette = AsColorPalette(Find(_T("deng_audioColor_Pallet")));
    return palette != nullptr ? palette->GetSelectColor() : 0xFF000000u;
}

// Component 0 is red, 1 green and 2 blue; another number gives an empty string. All three edits
// are looked up before the choice, so a missing one throws whichever component was asked for.
CDuiString CLightControlUI::GetAudioColorText(int component)
{
    CControlUI* edits[3] = {};
    const LPCTSTR names[3] = {_T("deng_audioedit_R"), _T("deng_audioedit_G"), _T("deng_audioedit_B")};
    for (int i = 0; i < 3; ++i) {
        edits[i] = Find(names[i]);
        if (edits[i] == nullptr) throw LightPanelError("GetLightAudioColor control is NULL");
    }
    return component >= 0 && component < 3 ? edits[component]->GetText() : CDuiString();
}
