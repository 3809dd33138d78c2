// Which rows of the lighting panel make sense for each light mode of each device family.
#include "panels/LightControlUI.h"

#include "panels/ControlLookup.h"

#include <vector>

namespace {

// 1 enables the row, 0 disables it, -1 leaves the state the rule's first steps gave.
const int kKeep = -1;

}  // namespace

// Mode numbers belong to a family: music rhythm is 29 on keyboards and 11 on mice, so the two
// arguments must match. An unknown family, including the initial 0, changes no row.
void CLightControlUI::UpdateModeLayout(int family, int mode)
{
    switch (family) {
    case kKeyboard: UpdateKeyboardModeLayout(mode); break;
    case kMouse: UpdateMouseModeLayout(mode); break;
    case kMousePad: UpdateMousePadModeLayout(mode); break;
    case kHeadset:
    case kHeadset7719: UpdateHeadsetModeLayout(mode); break;
    case kSimple: UpdateSimpleModeLayout(mode); break;
    default: break;
    }
}

// Initialisers at the call sites follow the field order: seven-colour box, colour row, palette,
// brightness row, speed row, direction row. So {0, 1, 1, 1, 0, 0} turns the box, speed and
// direction off and leaves colour and brightness usable. Visibility is not touched here.
void CLightControlUI::ApplyRowStates(const RowStates& rows)
{
    // The effect list stays usable in every mode.
    EnableControl(_T("lighteffect_layout"), true);
    const struct {
        LPCTSTR name;
        int state;
    } rowTargets[] = {
        {_T("deng_color_layout"), rows.colorLayout}, {_T("colorpallet_layout"), rows.colorPallet},
        {_T("deng_light_layout"), rows.lightLayout}, {_T("deng_speed_layout"), rows.speedLayout},
        {_T("deng_fx_layout"), rows.fxLayout},
    };
    for (const auto& target : rowTargets) {
        if (target.state != kKeep) EnableRow(target.name, target.state != 0);
    }
    // The seven-colour box sits in the colour row: its own state comes after the row's.
    if (rows.sevenColor != kKeep) EnableControl(_T("deng_7color_check"), rows.sevenColor != 0);
}

void CLightControlUI::EnableRow(LPCTSTR name, bool enable)
{
    // The row's sliders, options and edits take its state too, so that a row the mode does not use
    // looks unused, not only ignores the mouse.
    DuiLib::CControlUI* row = Find(name);
    if (row == nullptr) return;
    // A worklist walks the row and its nested containers, giving each control the same state. That
    // overwrites a child's individual state, so a control that must differ from its row has to be
    // set afterwards.
    std::vector<DuiLib::CControlUI*> pending{row};
    while (!pending.empty()) {
        DuiLib::CControlUI* control = pending.back();
        pending.pop_back();
        control->SetEnabled(enable);
        // Controls that are not containers return null and end their branch. The cast names
        // CContainerUI because that is the type behind the untyped pointer for this interface
        // name.
        if (auto* container = static_cast<DuiLib::CContainerUI*>(control->GetInterface(_T("Container"))))
            for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
    }
}

// Only the captions change with the mode. SetDirection still selects the left option for a nonzero
// flag, whatever its caption says.
void CLightControlUI::SetDirectionCaptions(LPCTSTR left, LPCTSTR right)
{
    if (DuiLib::CControlUI* option = Find(_T("deng_FXL_check"))) option->SetText(left);
    if (DuiLib::CControlUI* option = Find(_T("deng_FXR_check"))) option->SetText(right);
}

void CLightControlUI::SelectColorPage(int page)
{
    if (DuiLib::CTabLayoutUI* tabs = panel_lookup::AsTabLayout(Find(_T("light_color_tablayout"))))
        tabs->SelectItem(page, false);
}

void CLightControlUI::UpdateKeyboardModeLayout(int mode)
{
    // These steps undo what the previous mode may have left, before the switch departs from the
    // defaults. After mode 17, for example, the speed row is hidden and the KWPB combo shown; a
    // change to mode 1 needs both put back. The direction row must be enabled here because kKeep
    // in the rules below relies on it.
    ShowSameModeOption();
    ShowControl(_T("lightcustom_layout"), false);
    EnableRow(_T("deng_fx_layout"), true);
    ShowControl(_T("deng_speed_layout"), true);
    ShowControl(_T("light_combo_KWPBmodeSelectLayout"), false);
    EnableControl(_T("light_color_layout"), true);
    SetDirectionCaptions(_T("light_set_right_to_left_text"), _T("light_set_left_to_right_text"));
    ShowControl(_T("light_combo_AudiomodeSelectLayout"), false);
    SelectColorPage(0);

    switch (mode) {
    case 1:
    case 2:
        ApplyRowStates({1, 1, 1, 1, 1, kKeep});
        break;
    case 3:
    case 24:
        ApplyRowStates({1, 1, 1, 1, 1, kKeep});
        SetDirectionCaptions(_T("light_set_clockwise_text"), _T("light_set_anticlockwise_text"));
        break;
    case 4:
    case 11:
    case 26:
        ApplyRowStates({0, 0, 0, 1, 1, 0});
        // Mode 27 has the same row states but keeps light_color_layout enabled, so the two cannot
        // share a branch.
        EnableControl(_T("light_color_layout"), false);
        break;
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 14:
    case 15:
    case 22:
    case 23:
    case 25:
        ApplyRowStates({1, 1, 1, 1, 1, 0});
        break;
    case 6:
    case 16:
        ApplyRowStates({1, 1, 1, 1, 0, 0});
        break;
    case 12:
        ApplyRowStates({0, 0, 0, 1, 1, kKeep});
        // Modes 12 and 21 caption the two options the opposite way round, so the same direction
        // flag reads down to up here and up to down there.
        SetDirectionCaptions(_T("light_set_down_to_up_text"), _T("light_set_up_to_down_text"));
        break;
    case 17:  // colour chosen by the KWPB mode
        ApplyRowStates({0, 0, 0, 1, 1, 0});
        ShowControl(_T("deng_speed_layout"), false);
        ShowControl(_T("light_combo_KWPBmodeSelectLayout"), true);
        EnableControl(_T("light_color_layout"), false);
        break;
    case 18:
        ApplyRowStates({0, 0, 0, 1, 0, 1});
        EnableControl(_T("light_color_layout"), false);
        SetDirectionCaptions(_T("light_set_outside_to_inside_text"), _T("light_set_inside_to_outside_text"));
        break;
    case 19:  // per-key custom colours
        ApplyRowStates({0, 1, 1, 1, 0, 0});
        ShowControl(_T("lightcustom_layout"), true);
        // The row is hidden as well as disabled; the reset at the top shows it again for the next
        // mode.
        ShowControl(_T("deng_speed_layout"), false);
        break;
    case 21:
        ApplyRowStates({1, 1, 1, 1, 1, kKeep});
        SetDirectionCaptions(_T("light_set_up_to_down_text"), _T("light_set_down_to_up_text"));
        break;
    case 27:
        ApplyRowStates({0, 0, 0, 1, 1, 0});
        break;
    case 29:  // music rhythm
        ApplyRowStates({1, 1, 1, 1, 0, kKeep});
        ShowControl(_T("deng_speed_layout"), false);
        ShowControl(_T("light_combo_AudiomodeSelectLayout"), true);
        SelectColorPage(1);
        break;
    case 30:
        ApplyRowStates({0, 0, 0, 1, 0, 0});
        EnableControl(_T("light_color_layout"), false);
        break;
    default:  // 0, 20, 28 and above 30
        // The speed row stays visible though disabled, and the effect list stays usable, so the
        // user can still pick another mode.
        ApplyRowStates({0, 0, 0, 0, 0, 0});
        break;
    }
}

void CLightControlUI::UpdateMouseModeLayout(int mode)
{
    // The mouse reset leaves lightcustom_layout and the KWPB combo alone, as no mouse rule shows
    // them.
    ShowSameModeOption();
    ShowControl(_T("light_combo_AudiomodeSelectLayout"), false);
    SelectColorPage(0);
    ShowControl(_T("deng_speed_layout"), true);
    EnableRow(_T("deng_fx_layout"), true);
    SetDirectionCaptions(_T("light_set_down_to_up_text"), _T("light_set_up_to_down_text"));

    switch (mode) {
    case 0:
    case 9:
        ApplyRowStates({1, 1, 1, 1, 1, kKeep});
        break;
    case 1:
    case 7:
    case 8:
        ApplyRowStates({0, 0, 0, 1, 1, 0});
        break;
    case 2:
    case 4:
    case 6:
        ApplyRowStates({1, 1, 1, 1, 1, 0});
        break;
    case 3:
        ApplyRowStates({0, 1, 1, 1, 0, 0});
        break;
    case 11:  // music rhythm
        ApplyRowStates({1, 1, 1, 1, 0, kKeep});
        ShowControl(_T("deng_speed_layout"), false);
        ShowControl(_T("light_combo_AudiomodeSelectLayout"), true);
        SelectColorPage(1);
        break;
    default:  // 5, 10 and above 11
        ApplyRowStates({0, 0, 0, 0, 0, 0});
        break;
    }
}

void CLightControlUI::UpdateMousePadModeLayout(int mode)
{
    ShowSameModeOption();
    // Needed because mode 0 keeps the direction row as it finds it, while the other modes disable
    // it. The speed row's visibility and the colour page are not reset, since these rules change
    // neither.
    EnableRow(_T("deng_fx_layout"), true);
    switch (mode) {
    case 0: ApplyRowStates({1, 1, 1, 1, 1, kKeep}); break;
    case 1: ApplyRowStates({0, 0, 0, 1, 1, 0}); break;
    case 2:
    case 4: ApplyRowStates({1, 1, 1, 1, 1, 0}); break;
    case 3: ApplyRowStates({0, 1, 1, 1, 0, 0}); break;
    default: ApplyRowStates({0, 0, 0, 0, 0, 0}); break;
    }
}

void CLightControlUI::UpdateHeadsetModeLayout(int mode)
{
    // Headsets light up like mouse pads.
    UpdateMousePadModeLayout(mode);
}

// Has no reset and passes kKeep for the direction row throughout, so that row's state is never
// changed here.
void CLightControlUI::UpdateSimpleModeLayout(int mode)
{
    switch (mode) {
    case 0:
    case 2:
    case 3: ApplyRowStates({1, 1, 1, 1, 1, kKeep}); break;
    case 1: ApplyRowStates({0, 1, 1, 1, 0, kKeep}); break;
    case 4: ApplyRowStates({0, 0, 0, 1, 1, kKeep}); break;
    default: ApplyRowStates({0, 0, 0, 0, 0, kKeep}); break;
    }
}
