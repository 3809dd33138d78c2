// CMainWnd: which combo choices, palettes and edits reach the profile commands and the lighting forwarders
// (clicks are decided in MainWndClicks.cpp, selections and sliders in MainWndSelections.cpp). Names compare
// without regard to case.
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

}  // namespace

bool CMainWnd::OnProfileOrLightNotify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return false;
    using W = CMainWnd;
    static const NamedAction named[] = {
        // Quick successive choices in the profile combo apply the profile once.
        {DUI_MSGTYPE_ITEMSELECT, _T("device_profile_combo"),
         [](W& w) { ::SetTimer(w.GetHWND(), TIMER_APPLY_PROFILE, 400, nullptr); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_modeSelect"), [](W& w) { w.OnLightModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_custommodeSelect"),
         [](W& w) { w.OnCustomLightModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_KWPBmodeSelect"), [](W& w) { w.OnKWPBModeSelect(); }},
        {DUI_MSGTYPE_ITEMSELECT, _T("light_combo_audiomodeSelect"),
         [](W& w) { w.OnAudioLightSettingsChanged(); }},
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_Color_Pallet"), [](W& w) { w.OnLightPaletteColor(); }},
        {DUI_MSGTYPE_COLORCHANGED, _T("deng_audioColor_Pallet"), [](W& w) { w.OnAudioPaletteColor(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_R"), [](W& w) { w.OnLightRedEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_G"), [](W& w) { w.OnLightGreenEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_edit_B"), [](W& w) { w.OnLightBlueEdited(); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_R"), [](W& w) { w.OnAudioColorEdited(0); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_G"), [](W& w) { w.OnAudioColorEdited(1); }},
        {DUI_MSGTYPE_KILLFOCUS, _T("deng_audioedit_B"), [](W& w) { w.OnAudioColorEdited(2); }},
    };
    const CDuiString name = msg.pSender->GetName();
    for (const NamedAction& row : named) {
        if (msg.sType == row.type && name.CompareNoCase(row.name) == 0) {
            row.action(*this);
            return true;
        }
    }
    return false;
}
