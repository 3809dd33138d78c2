// CMainWnd: what a click does. Every "click" of the main layout, the device tabs, the device pages and the
// editors arrives here and passes three stages in order: the window and status controls, the numbered
// controls, then the controls by full name. Only the rows of the first stage that say so end the click;
// within a stage the first matching row is the only one acted on.
#include "app/MainWnd.h"

#include "app/MacroRecordingModes.h"
#include "app/NotifyEvent.h"
#include "app/PagePanels.h"
#include "app/RegisteredMessages.h"
#include "app/devicepages/DevicePages.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "link/TextConvert.h"

#include <string>

using namespace DuiLib;

namespace {

// The DuiLib event on which a custom edit opens its in-place edit window.
constexpr int kEventOpenInPlaceEdit = 29;

struct IndexedClick {
    LPCTSTR prefix;
    void (*action)(CMainWnd&, int);
};

// What a row does after its action: the end of a recording and the edits of the action list clear the
// key-save idle state; an inserted pointer move is saved at once.
enum class Then { Nothing, ClearKeySaveIdle, SaveMacro };

struct NamedClick {
    LPCTSTR name;
    bool exact;  // compared with regard to case
    void (*action)(CMainWnd&, TNotifyUI&);
    Then then;
};

bool IsKeyboardOrMouse(const CTolvarenUSBDevice* page)
{
    return page != nullptr &&
           (page->GetDeviceKind() == kPageKindKeyboard || page->GetDeviceKind() == kPageKindMouse);
}

}  // namespace

void CMainWnd::OnClickNotify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    const CDuiString name = msg.pSender->GetName();
    if (OnWindowControlClick(msg, name))
        return;
    OnIndexedControlClick(name);
    OnNamedControlClick(msg, name);
}

bool CMainWnd::OnWindowControlClick(TNotifyUI& msg, const CDuiString& name)
{
    if (name.CompareNoCase(_T("closebtn")) == 0) {
        HideToTray();
        return true;
    }
    if (name.CompareNoCase(_T("nodevice_ok_btn")) == 0) {
        ::ShowWindow(m_hWnd, SW_HIDE);
    } else if (name.CompareNoCase(_T("confirm_btn")) == 0 || name.CompareNoCase(_T("closetipbtn")) == 0) {
        ShowMessageBar(_T(""), false);
    } else if (name.CompareNoCase(_T("check_firmware_update")) == 0 ||
               name.CompareNoCase(_T("check_dongle_update")) == 0) {
        if (!CheckFirmwareUpdate())
            ShowMessageBar(_T("message_text_33"), true);
    } else if (name.CompareNoCase(_T("device_set_btn")) == 0) {
        ShowDeviceSwitchControls(1);
    } else if (name.CompareNoCase(_T("returnbtn")) == 0) {
        WriteReturnFlag(1);
    } else if (name.CompareNoCase(_T("control_light_status")) == 0) {
        ToggleLightControl();
    } else if (msg.pSender == m_pMinBtn) {
        if (m_pSetBtn != nullptr)
            m_pSetBtn->SetFocus();
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
    } else if (msg.pSender == m_pMaxBtn) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return true;
    } else if (msg.pSender == m_pRestoreBtn) {
        ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        return true;
    } else if (msg.pSender == m_pSkinBtn) {
        ShowSkinFrame();
    } else if (msg.pSender == m_pSetBtn) {
        // The title bar's gear opens the settings window as the tray menu's item does.
        OpenSetWnd(1);
        return true;
    }
    return false;
}

void CMainWnd::ToggleLightControl()
{
    // Other programs learn whether this program now drives the device lighting (lParam 1) or not (0).
    const int control = m_lightControl == 0 ? 1 : 0;
    m_lightControl = control;
    DWORD recipients = BSM_APPLICATIONS;
    if (UWM_LIGHT_CONTROL_STATE != 0)
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, UWM_LIGHT_CONTROL_STATE, 1, control);
    SetLightControlStatus(control);
    m_lightControlByUser = true;
    SetLightControlFlag(control);
    m_lightControlByUser = false;
}

void CMainWnd::SetLightControlStatus(int control)
{
    m_lightControl = control;
    if (CControlUI* status = m_pm.FindControl(_T("control_light_status")))
        // Text keys: the label translates them into the language in use, now and after every switch.
        status->SetText(control != 0 ? _T("light_control_on_text") : _T("light_control_off_text"));
}

void CMainWnd::OnIndexedControlClick(const CDuiString& name)
{
    using W = CMainWnd;
    static const IndexedClick rows[] = {
        {_T("key_"), [](W& w, int n) { w.OnKeyClick(n); }},
        {_T("color_option_"), [](W& w, int n) { w.OnLightPresetColor(n); }},
        {_T("audiocolor_option_"), [](W& w, int n) { w.OnAudioPresetColor(n); }},
        {_T("windowdeviceset_"), [](W& w, int n) { w.StartSystemDeviceSettings(n); }},
        {_T("DPI_color_option_"), [](W& w, int n) { w.OpenColorSelectWnd(n); }},
    };
    std::wstring prefix;
    int n = 0;
    if (!SplitIndexedName(name.GetData(), prefix, n))
        return;
    for (const IndexedClick& row : rows) {
        if (_wcsicmp(prefix.c_str(), row.prefix) == 0) {
            row.action(*this, n);
            return;
        }
    }
}

void CMainWnd::OnNamedControlClick(TNotifyUI& msg, const CDuiString& name)
{
    using W = CMainWnd;
    using M = TNotifyUI;
    static const NamedClick rows[] = {
        // Profile and device commands.
        {_T("default_btn"), false, [](W& w, M&) { w.OnDefaultButton(); }},
        {_T("reset_repeat_btn"), false,
         [](W& w, M&) {
             CTolvarenUSBDevice* page = w.GetCurrentDevice();
             if (page != nullptr && page->GetDeviceKind() == kPageKindKeyboard)
                 if (auto* keyboard = dynamic_cast<CTolvarenKeyboardDevice*>(page))
                     keyboard->ClearRepeatTestInput();
         }},
        {_T("device_add_btn"), false, [](W& w, M&) { w.OnAddProfile(); }},
        {_T("device_sub_btn"), false, [](W& w, M&) { w.OnDeleteProfile(); }},
        {_T("device_export_btn"), false, [](W& w, M&) { w.OnExportProfile(); }},
        {_T("device_import_btn"), false, [](W& w, M&) { w.OnImportProfile(); }},
        {_T("device_copy_btn"), false, [](W& w, M&) { w.OnCopyProfile(); }},
        {_T("device_reset_btn"), false, [](W& w, M&) { w.OnResetProfile(); }},
        {_T("device_profile_edit_save_btn"), false, [](W& w, M&) { w.OnRenameProfile(); }},
        {_T("key_butt_keysave"), false, [](W& w, M&) { w.OnSaveKeyAssignment(); }},
        {_T("key_butt_keydefalut"), false, [](W& w, M&) { w.OnDefaultKeyAssignment(); }},
        {_T("reset_allbutton_btn"), false, [](W& w, M&) { w.OnResetAllButtons(); }},
        {_T("key_butt_keycancel"), false, [](W& w, M&) { w.OnCancelKeyAssignment(); }},
        {_T("key_butt_prosave"), false, [](W& w, M&) { w.OnSaveKeyProfile(); }},
        // Macro editor.
        {_T("macro_btn_starredio"), false, [](W& w, M&) { w.OnStartRecordClick(); }},
        {_T("macro_btn_stopredio"), false, [](W& w, M&) { w.OnStopRecordClick(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_name_add"), false, [](W& w, M&) { w.OnAddMacroClick(); }},
        {_T("macro_btn_name_sub"), false,
         [](W& w, M& m) { w.OnDeleteMacroClick(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("macro_name_edit"), false,
         [](W& w, M& m) {
             if (CControlUI* row = ParentOf(ParentOf(m.pSender)))
                 w.SelectMacroNameRow(row);
         }},
        {_T("macro_btn_name_edit"), false, [](W& w, M& m) { w.StartMacroRename(m); }},
        {_T("macro_btn_save"), false, [](W& w, M&) { w.SaveCurrentMacro(); }},
        {_T("macro_btn_cancel"), false, [](W& w, M&) { w.CancelCurrentMacro(); }},
        {_T("macro_btn_export"), false, [](W& w, M&) { w.OnExportMacroClick(); }},
        {_T("macro_btn_import"), false, [](W& w, M&) { w.OnImportMacroClick(); }},
        {_T("macro_btn_up"), false, [](W& w, M&) { w.OnMacroActionUp(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_down"), false, [](W& w, M&) { w.OnMacroActionDown(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_uptop"), false, [](W& w, M&) { w.OnMacroActionTop(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_downbottom"), false, [](W& w, M&) { w.OnMacroActionBottom(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_delete"), false, [](W& w, M&) { w.OnMacroActionDelete(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_deleteall"), false, [](W& w, M&) { w.OnMacroActionClear(); }, Then::ClearKeySaveIdle},
        // Shooting editor, lighting, headset and macro insertion.
        {_T("shootdate_save_btn"), false, [](W& w, M&) { w.OnSendShootData(); }},
        {_T("shootdate_reset_btn"), false, [](W& w, M&) { w.OnShootReset(); }},
        {_T("shootdate_import_btn"), false, [](W& w, M&) { w.OnShootImport(); }},
        {_T("macro_btn_revoke"), false,
         [](W& w, M&) {
             CTolvarenUSBDevice* page = w.GetCurrentDevice();
             if (page == nullptr)
                 return;
             if (IsKeyboardOrMouse(page))
                 w.RemoveMacroActionBeforeSelection(*page);
             w.SaveCurrentMacro();
         }},
        {_T("macro_btn_insert"), false, [](W& w, M&) { w.OnMacroInsertClick(); }},
        {_T("shootdate_export_btn"), false, [](W& w, M&) { w.OnShootExport(); }},
        {_T("bullet_selected_prev"), false, [](W& w, M&) { w.OnShootBulletStep(0); }},
        {_T("bullet_selected_next"), false, [](W& w, M&) { w.OnShootBulletStep(1); }},
        {_T("custom_bright_color_btn"), false, [](W& w, M&) { w.OnCustomFillButton(1); }},
        {_T("custom_off_color_btn"), false, [](W& w, M&) { w.OnCustomFillButton(0); }},
        {_T("deng_same_mode"), false, [](W& w, M&) { w.SyncLightingToAllDevices(); }},
        {_T("hs_EQ_btn_save"), false, [](W& w, M&) { w.OnSaveCustomEq(); }},
        {_T("hs_EQ_btn_delete"), false, [](W& w, M&) { w.OnDeleteCustomEq(); }},
        {_T("profile_fun_spread_btn"), true, [](W& w, M&) { w.ToggleProfileMenu(); }},
        {_T("macro_inset_moveleftkey_btn"), true, [](W& w, M&) { w.InsertMacroHorizontalMove(true); }, Then::SaveMacro},
        {_T("macro_inset_moverightkey_btn"), true, [](W& w, M&) { w.InsertMacroHorizontalMove(false); },
         Then::SaveMacro},
        {_T("macro_inset_moveupkey_btn"), true, [](W& w, M&) { w.InsertMacroVerticalMove(true); }, Then::SaveMacro},
        {_T("macro_inset_movedownkey_btn"), true, [](W& w, M&) { w.InsertMacroVerticalMove(false); }, Then::SaveMacro},
        // Navigation and the rest.
        {_T("device_select_prev"), false, [](W& w, M&) { w.SelectPreviousDevice(); }},
        {_T("device_select_next"), false, [](W& w, M&) { w.SelectNextDevice(); }},
        {_T("Close_bkColor_btn"), false, [](W& w, M&) { w.OnClearAudioBackground(); }},
        {_T("music_setting_btn"), false, [](W& w, M&) { w.OpenMusicWnd(); }},
        {_T("MacroActionControlItemLayout"), false,
         [](W& w, M& m) { w.SelectMacroAction(TagOf(ParentOf(m.pSender))); }},
        {_T("macro_action_key_text"), false,
         [](W& w, M& m) { w.SelectMacroAction(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("macro_action_distance_text"), false,
         [](W& w, M& m) { w.SelectMacroAction(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("macro_action_ico"), false,
         [](W& w, M& m) { w.SelectMacroAction(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("macro_action_delay_text"), false,
         [](W& w, M& m) { w.SelectMacroAction(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("key_fictitious_keyboard"), false, [](W& w, M&) { w.OpenOnScreenKeyboard(); }},
    };
    for (const NamedClick& row : rows) {
        const bool match = row.exact ? name == row.name : name.CompareNoCase(row.name) == 0;
        if (!match)
            continue;
        row.action(*this, msg);
        if (row.then == Then::ClearKeySaveIdle)
            EnableKeySaveButtons(0, 0);
        else if (row.then == Then::SaveMacro)
            SaveCurrentMacro();
        return;
    }
}

void CMainWnd::StartMacroRename(TNotifyUI& msg)
{
    CControlUI* row = ParentOf(ParentOf(msg.pSender));
    CControlUI* edit = row != nullptr ? MacroNameEditOf(row) : nullptr;
    if (edit == nullptr)
        return;
    edit->SetAttribute(_T("style"),
                       IsMacroNameRowSelected(row) ? _T("macro_edit_select_style") : _T("macro_edit_normal_style"));
    edit->SetFocus();
    TEventUI event = EventFromNotify(msg, edit, kEventOpenInPlaceEdit);
    edit->Event(event);
}

void CMainWnd::OnMacroInsertClick()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    const int delayMode =
        IsKeyboardOrMouse(page) && IsCurrentMacroCustomDelayChecked() ? kDelayConstant : kDelayMeasured;
    StartMacroRecording(delayMode, kHookInsertAfter);
}

void CMainWnd::StartSystemDeviceSettings(int page)
{
    // Detached: nothing waits for the control panel, and the thread touches no program state.
    HANDLE thread = ::CreateThread(nullptr, 0, OpenSystemDeviceSettingsThread,
                                   reinterpret_cast<LPVOID>(static_cast<INT_PTR>(page)), 0, nullptr);
    if (thread != nullptr)
        ::CloseHandle(thread);
}

void CMainWnd::OpenOnScreenKeyboard()
{
    if (::FindWindowW(L"OSKMainClass", nullptr) != nullptr)
        return;
    // A 32-bit program on 64-bit Windows would otherwise be sent to SysWOW64, which holds no osk.exe.
    PVOID redirection = nullptr;
    const BOOL redirectionOff = ::Wow64DisableWow64FsRedirection(&redirection);
    wchar_t system[MAX_PATH + 1] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    // Started by its full path, never found through the search path.
    if (length > 0 && length < MAX_PATH)
        OpenSystemProgram(std::wstring(system) + L"\\osk.exe", system);
    if (redirectionOff)
        ::Wow64RevertWow64FsRedirection(redirection);
}

void CMainWnd::OpenSystemProgram(const std::wstring& path, const std::wstring& directory)
{
    // Failures are not reported: the user sees that nothing opened.
    ::ShellExecuteW(nullptr, L"open", path.c_str(), L"", directory.c_str(), SW_SHOW);
}

void CMainWnd::ToggleProfileMenu()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel != nullptr)
        panel->ShowProfileMenu(!panel->IsProfileMenuVisible());
}

void CMainWnd::SelectPreviousDevice() { Pages().SelectPreviousDevice(); }
void CMainWnd::SelectNextDevice() { Pages().SelectNextDevice(); }
