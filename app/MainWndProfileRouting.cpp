// CMainWnd: which notifications other than clicks reach the profile commands and the lighting forwarders
// (clicks are all decided in MainWndClicks.cpp). Names compare without regard to case; a numbered control
// passes its number.
#include "app/MainWnd.h"

#include "link/PrivateMessages.h"
#include "link/TextConvert.h"

using namespace DuiLib;

namespace {


struct NamedAction {
    LPCTSTR type;  // the notification type
    LPCTSTR name;
    void (*action)(CMainWnd&);
};

struct IndexedAction {
    LPCTSTR type;
    LPCTSTR prefix;
    void (*action)(CMainWnd&, int);
};

}  // namespace

bool CMainWnd::OnProfileOrLightNotify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return false;
    using W = CMainWnd;
    static const NamedAction named[] = {
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_Op_tab"), [](W& w) { w.SelectOptionTab(1); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("key_Op_tab"), [](W& w) { w.SelectOptionTab(2); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("system_Op_tab"), [](W& w) { w.SelectOptionTab(3); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("macro_Op_tab"), [](W& w) { w.SelectOptionTab(4); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("Other_Op_tab"), [](W& w) { w.SelectOptionTab(5); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("about_Op_tab"), [](W& w) { w.SelectOptionTab(6); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("7719_voice_Op_tab"), [](W& w) { w.SelectOptionTab(8); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("magic_Op_tab"), [](W& w) { w.SelectOptionTab(9); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("Virtual7.1_Op_tab"), [](W& w) { w.SelectOptionTab(10); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_FXL_check"), [](W& w) { w.OnLightDirection(1); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_FXR_check"), [](W& w) { w.OnLightDirection(0); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_7color_check"), [](W& w) { w.OnSevenColorCheck(); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("deng_7audiocolor_check"),
         [](W& w) { w.OnAudioLightSettingsChanged(); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("audio_BkColor_check"), [](W& w) { w.OnAudioColorTargetCheck(); }},
        {DUI_MSGTYPE_SELECTCHANGED, _T("audio_FgColor_check"), [](W& w) { w.OnAudioColorTargetCheck(); }},
        // Quick successive choices in the profile combo apply the profile once.
        {DUI_MSGTYPE_ITEMSELECT, _T("device_profile_combo"),
         [](W& w) { ::SetTimer(w.GetHWND(), TIMER_APPLY_PROFILE, 400, nullptr); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_modeSelect"), [](W& w) { w.OnLightModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_custommodeSelect"),
         [](W& w) { w.OnCustomLightModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_KWPBmodeSelect"), [](W& w) { w.OnKWPBModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_audiomodeSelect"),
         [](W& w) { w.OnAudioLightSettingsChanged(); }},
        {DUI_MSGTYPE_VALUECHANGED, _T("deng_light_slider"), [](W& w) { w.OnLightBrightnessChanged(); }},
        {DUI_MSGTYPE_VALUECHANGED, _T("deng_speed_slider"), [](W& w) { w.OnLightSpeedChanged(); }},
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_Color_Pallet"), [](W& w) { w.OnLightPaletteColor(); }},
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_audioColor_Pallet"), [](W& w) { w.OnAudioPaletteColor(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_R"), [](W& w) { w.OnLightRedEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_G"), [](W& w) { w.OnLightGreenEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_B"), [](W& w) { w.OnLightBlueEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_R"), [](W& w) { w.OnAudioColorEdited(0); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_G"), [](W& w) { w.OnAudioColorEdited(1); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_B"), [](W& w) { w.OnAudioColorEdited(2); }},
    };
    static const IndexedAction indexed[] = {
        {DUI_MSGTYPE_SELECTCHANGED, _T("mouse_device_seting_option_"), [](W& w, int n) { w.OnMouseSettingsOption(n); }},
    };

    const CDuiString name = msg.pSender->GetName();
    for (const NamedAction& row : named) {
        if (msg.sType == row.type && name.CompareNoCase(row.name) == 0) {
            row.action(*this);
            return true;
        }
    }
    std::wstring prefix;
    int index = 0;
    if (!SplitIndexedName(name.GetData(), prefix, index))
        return false;
    for (const IndexedAction& row : indexed) {
        if (msg.sType == row.type && _wcsicmp(prefix.c_str(), row.prefix) == 0) {
            row.action(*this, index);
            return true;
        }
    }
    return false;
}
