// CMainWnd: which notifications reach the profile commands and the lighting forwarders. Names compare
// without regard to case; a numbered control passes its number.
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
        {DUI_MSGTYPE_CLICK, _T("default_btn"), [](W& w) { w.OnDefaultButton(); }},
        {DUI_MSGTYPE_CLICK, _T("device_add_btn"), [](W& w) { w.OnAddProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_sub_btn"), [](W& w) { w.OnDeleteProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_export_btn"), [](W& w) { w.OnExportProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_import_btn"), [](W& w) { w.OnImportProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_copy_btn"), [](W& w) { w.OnCopyProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_reset_btn"), [](W& w) { w.OnResetProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("device_profile_edit_save_btn"), [](W& w) { w.OnRenameProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("reset_allbutton_btn"), [](W& w) { w.OnResetAllButtons(); }},
        {DUI_MSGTYPE_CLICK, _T("key_butt_prosave"), [](W& w) { w.OnSaveKeyProfile(); }},
        {DUI_MSGTYPE_CLICK, _T("Close_bkColor_btn"), [](W& w) { w.OnClearAudioBackground(); }},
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
    static const IndexedAction indexed[] = {
        {DUI_MSGTYPE_CLICK, _T("key_"), [](W& w, int n) { w.OnKeyClick(n); }},
        {DUI_MSGTYPE_CLICK, _T("color_option_"), [](W& w, int n) { w.OnLightPresetColor(n); }},
        {DUI_MSGTYPE_CLICK, _T("audiocolor_option_"), [](W& w, int n) { w.OnAudioPresetColor(n); }},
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
