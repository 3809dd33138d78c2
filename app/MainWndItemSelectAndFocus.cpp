// CMainWnd: combo choices ("itemselect") and edits left ("killfocus"). Lighting and profile combos and
// edits go to their forwarders, the mouse page's DPI edits to its settings handlers; every combo and edit
// of the key-assignment panel saves the key's new function at once, so a value typed or chosen there is
// never lost by selecting another key.
#include "app/MainWnd.h"

#include "app/KeyPages.h"
#include "app/mousesettings/MouseSettingHandlers.h"
#include "link/TextConvert.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <string>

using namespace DuiLib;

namespace {

bool NameIsOneOf(const TNotifyUI& msg, std::initializer_list<LPCTSTR> names)
{
    if (msg.pSender == nullptr)
        return false;
    const CDuiString name = msg.pSender->GetName();
    for (LPCTSTR candidate : names)
        if (name.CompareNoCase(candidate) == 0)
            return true;
    return false;
}

// A recoil DPI edit holds only what its slider can show: the typed number is brought into the sensor's range
// and the slider follows. Nothing is saved or sent from here.
void ClampRecoilDpiEdit(const TNotifyUI& msg)
{
    constexpr long long kLowestDpi = 200;
    constexpr long long kHighestDpi = 6500;
    std::wstring prefix;
    int n = 0;
    if (msg.pSender == nullptr || !SplitIndexedName(msg.pSender->GetName().GetData(), prefix, n) ||
        _wcsicmp(prefix.c_str(), L"obrec_DPI_edit_") != 0)
        return;
    const int value =
        static_cast<int>(std::clamp(std::wcstoll(msg.pSender->GetText().GetData(), nullptr, 10), kLowestDpi, kHighestDpi));
    msg.pSender->SetText(std::to_wstring(value).c_str());
    CPaintManagerUI* manager = msg.pSender->GetManager();
    CControlUI* found = manager != nullptr ? manager->FindControl((L"obrec_DPI_slider_" + std::to_wstring(n)).c_str()) : nullptr;
    if (auto* slider = found != nullptr ? static_cast<CProgressUI*>(found->GetInterface(_T("Progress"))) : nullptr)
        slider->SetValue(value);
}

// The key-assignment panel of the current page when that page is a keyboard's or a mouse's.
CKeySetControlUI* KeyPanelOfPage(CTolvarenUSBDevice* page)
{
    return AsKeyboardPage(page) != nullptr || AsMousePage(page) != nullptr ? KeySetPanelOf(page) : nullptr;
}

}  // namespace

void CMainWnd::OnItemSelect(TNotifyUI& msg)
{
    if (!OnProfileOrLightNotify(msg)) {
        if (NameIsOneOf(msg, {_T("keyset_function_combo")}))
            OnKeyFunctionSelect();
        else if (NameIsOneOf(msg, {_T("keyset_macro_over_combo")}))
            OnMacroEndModeSelect();
        else if (NameIsOneOf(msg, {_T("custom_eq_name_combo")}))
            OnCustomEqSelected();
    }
    if (NameIsOneOf(msg, {_T("keyset_function_combo"), _T("keyset_mousekey_combo"), _T("keyset_mouseswing_combo"),
                          _T("keyset_mousewheel_combo"), _T("keyset_mousedpi_combo"), _T("keyset_media_combo"),
                          _T("keyset_system_combo"), _T("keyset_macro_combo"), _T("keyset_macro_over_combo"),
                          _T("keyset_gunkey_combo"), _T("keyset_combokey_combo")}))
        OnSaveKeyAssignment();
}

void CMainWnd::OnKillFocusNotify(TNotifyUI& msg)
{
    // Key capture and the macro name edits end on their own rows.
    if (OnKeyCaptureKillFocus(msg) || OnMacroKillFocus(msg))
        return;
    ClampRecoilDpiEdit(msg);
    if (!OnProfileOrLightNotify(msg)) {
        if (NameIsOneOf(msg, {_T("bullet_x_eidt"), _T("bullet_y_eidt"), _T("bullet_delay_eidt")}))
            OnShootBulletEdited();
        else if (CTolvarenMouseDevice* mouse = CurrentMousePage())
            mouse_settings::OnKillFocus(*mouse, msg);
    }
    if (NameIsOneOf(msg, {_T("keyset_mouseswing_num_edit"), _T("keyset_mouseswing_delay_edit"),
                          _T("keyset_mouseswing_speed_edit"), _T("keyset_mousewheel_num_edit"),
                          _T("keyset_mousewheel_delay_edit"), _T("keyset_mousewheel_speed_edit"),
                          _T("keyset_mousefire_interval_edit"), _T("keyset_mousefire_num_edit"),
                          _T("keyset_macro_cycle_edit")}))
        OnSaveKeyAssignment();
}

void CMainWnd::OnKeyFunctionSelect()
{
    CKeySetControlUI* panel = KeyPanelOfPage(GetCurrentDevice());
    if (panel == nullptr)
        return;
    const int functionPage = panel->GetFunctionTypeAt(panel->GetFunctionIndex());
    panel->SelectFunctionPage(functionPage);
    if (functionPage == CKeySetControlUI::kPageKeyboard) {
        panel->SetKeyboardKeyText(_T(""));
        panel->SelectCombinationKey(-1, false);
        panel->ShowVirtualKeyboard(true);
    } else {
        panel->ShowVirtualKeyboard(false);
    }
}

void CMainWnd::OnMacroEndModeSelect()
{
    if (CKeySetControlUI* panel = KeyPanelOfPage(GetCurrentDevice()))
        panel->ShowMacroCycleLayout(panel->GetMacroEndMode() == CKeySetControlUI::kMacroEndModeRepeat);
}
