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
#include <vector>

using namespace DuiLib;

namespace {

// The DuiLib event on which a custom edit opens its in-place edit window.
constexpr int kEventOpenInPlaceEdit = 29;

// A window or status control, by name or (the caption buttons) by being the cached control of that name;
// an action that returns true ends the click.
struct WindowClick {
    // For a row with a cached control the name plays no part in matching; it only serves the list
    // of row names.
    LPCTSTR name;
    // Null means the row is matched by name. Otherwise the member is read at each click, so the
    // row follows whatever control the window holds then.
    CControlUI* CMainWnd::*cached;
    // False lets the same click go on to the numbered and named stages.
    bool (*action)(CMainWnd&);
};

// The prefix includes its trailing underscore, and the action receives the number that followed
// it.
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
    // Rows that leave this out are value-initialised to zero, which is Then::Nothing. That
    // enumerator must therefore stay first.
    Then then;
};

// Accepts null and answers false, so a caller need not test the page beforehand.
bool IsKeyboardOrMouse(const CTolvarenUSBDevice* page)
{
    return page != nullptr &&
           (page->GetDeviceKind() == kPageKindKeyboard || page->GetDeviceKind() == kPageKindMouse);
}

}  // namespace

// Runs the three stages on one click. The second stage does not report whether it acted, so the
// third is tried after it in either case.
void CMainWnd::OnClickNotify(TNotifyUI& msg)
{
    if (msg.pSender == nullptr)
        return;
    // The name is copied once, so all stages compare the same text even if an earlier action
    // renames the control.
    const CDuiString name = msg.pSender->GetName();
    if (OnWindowControlClick(msg, name))
        return;
    OnIndexedControlClick(name);
    OnNamedControlClick(msg, name);
}

// The rows of the three passes, in the order they are tested. A nested class, so that the rows reach the
// window's own members.
struct CMainWnd::ClickRows {
    // Each of the three tables is built on its first call and then shared, so the references
    // returned stay valid and the rows cannot change while the program runs.
    static const std::vector<WindowClick>& Window();
    static const std::vector<IndexedClick>& Indexed();
    static const std::vector<NamedClick>& Named();
};

// Lists the rows in the order they are tested. Numbered rows contribute only their prefix, such as
// "key_", so an entry is not necessarily the full name of a control.
std::vector<std::wstring> CMainWnd::ClickRowNames()
{
    std::vector<std::wstring> names;
    for (const WindowClick& row : ClickRows::Window())
        names.push_back(row.name);
    for (const IndexedClick& row : ClickRows::Indexed())
        names.push_back(row.prefix);
    for (const NamedClick& row : ClickRows::Named())
        names.push_back(row.name);
    return names;
}

const std::vector<WindowClick>& CMainWnd::ClickRows::Window()
{
    using W = CMainWnd;
    // Shared by two rows. It captures nothing, as must every lambda in these tables, because only
    // then does it convert to the plain function pointer a row holds.
    auto hideMessageBar = [](W& w) {
        w.ShowMessageBar(_T(""), false);
        return false;
    };
    // The message appears only when the check returns false; a true result shows nothing from
    // here.
    auto checkFirmware = [](W& w) {
        if (!w.CheckFirmwareUpdate())
            w.ShowMessageBar(_T("message_text_33"), true);
        return false;
    };
    static const std::vector<WindowClick> rows = {
        {_T("closebtn"), nullptr, [](W& w) { w.HideToTray(); return true; }},
        {_T("nodevice_ok_btn"), nullptr, [](W& w) { ::ShowWindow(w.m_hWnd, SW_HIDE); return false; }},
        {_T("confirm_btn"), nullptr, hideMessageBar},
        {_T("closetipbtn"), nullptr, hideMessageBar},
        {_T("check_firmware_update"), nullptr, checkFirmware},
        {_T("check_dongle_update"), nullptr, checkFirmware},
        {_T("device_set_btn"), nullptr, [](W& w) { w.ShowDeviceSwitchControls(1); return false; }},
        {_T("returnbtn"), nullptr, [](W& w) { w.WriteReturnFlag(1); return false; }},
        {_T("control_light_status"), nullptr, [](W& w) { w.ToggleLightControl(); return false; }},
        {_T("minbtn"), &W::m_pMinBtn,
         [](W& w) {
             // The focus moves before the minimise command. SendMessage returns only after that
             // command has been handled, so the two steps cannot swap.
             if (w.m_pSetBtn != nullptr)
                 w.m_pSetBtn->SetFocus();
             ::SendMessageW(w.m_hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
             return true;
         }},
        {_T("maxbtn"), &W::m_pMaxBtn,
         [](W& w) { ::SendMessageW(w.m_hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0); return true; }},
        {_T("restorebtn"), &W::m_pRestoreBtn,
         [](W& w) { ::SendMessageW(w.m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0); return true; }},
        {_T("skinbtn"), &W::m_pSkinBtn, [](W& w) { w.ShowSkinFrame(); return false; }},
        // The title bar's gear opens the settings window as the tray menu's item does.
        {_T("setbtn"), &W::m_pSetBtn, [](W& w) { w.OpenSetWnd(1); return true; }},
    };
    return rows;
}

bool CMainWnd::OnWindowControlClick(TNotifyUI& msg, const CDuiString& name)
{
    for (const WindowClick& row : ClickRows::Window()) {
        // A cached row compares the sender itself: a second control that is also named "minbtn"
        // would not match. The sender is known to be non-null here, so a cached member that is
        // still null matches nothing.
        const bool match = row.cached != nullptr ? msg.pSender == this->*row.cached : name.CompareNoCase(row.name) == 0;
        if (match)
            return row.action(*this);
    }
    // No row matched, which the caller treats like a row that returned false: the click goes on.
    return false;
}

void CMainWnd::ToggleLightControl()
{
    // Other programs learn whether this program now drives the device lighting (lParam 1) or not (0).
    const int control = m_lightControl == 0 ? 1 : 0;
    // The new state is stored before the broadcast, so code that reads the member while handling
    // the toggle already sees it.
    m_lightControl = control;
    // This is passed by address because the call also writes back which kinds of recipient got the
    // message.
    DWORD recipients = BSM_APPLICATIONS;
    // An id of 0 would be WM_NULL and tell receivers nothing, so the broadcast is skipped while
    // the toggle itself still completes. Posting means a busy program elsewhere does not hold up
    // the click.
    if (UWM_LIGHT_CONTROL_STATE != 0)
        BroadcastSystemMessageW(BSF_POSTMESSAGE, &recipients, UWM_LIGHT_CONTROL_STATE, 1, control);
    SetLightControlStatus(control);
    // The mark is up only while the flag is being set, so code reached from that call can tell a
    // user's click from other changes. Keep the call between the two assignments.
    m_lightControlByUser = true;
    SetLightControlFlag(control);
    m_lightControlByUser = false;
}

// Sets the state and the label without any broadcast. The state is stored even when the layout has
// no such label, and any non-zero value counts as on.
void CMainWnd::SetLightControlStatus(int control)
{
    m_lightControl = control;
    if (CControlUI* status = m_pm.FindControl(_T("control_light_status")))
        // Text keys: the label translates them into the language in use, now and after every switch.
        status->SetText(control != 0 ? _T("light_control_on_text") : _T("light_control_off_text"));
}

const std::vector<IndexedClick>& CMainWnd::ClickRows::Indexed()
{
    using W = CMainWnd;
    // Prefixes are compared whole, so "color_option_" does not catch names that begin with
    // "DPI_color_option_" or "audiocolor_option_", and the order of these rows does not matter.
    static const std::vector<IndexedClick> rows = {
        {_T("key_"), [](W& w, int n) { w.OnKeyClick(n); }},
        {_T("color_option_"), [](W& w, int n) { w.OnLightPresetColor(n); }},
        {_T("audiocolor_option_"), [](W& w, int n) { w.OnAudioPresetColor(n); }},
        {_T("windowdeviceset_"), [](W& w, int n) { w.StartSystemDeviceSettings(n); }},
        {_T("DPI_color_option_"), [](W& w, int n) { w.OpenColorSelectWnd(n); }},
    };
    return rows;
}

// Splits the name into prefix and number and hands the number to the matching row: "key_12", split
// into "key_" and 12, ends in OnKeyClick(12).
void CMainWnd::OnIndexedControlClick(const CDuiString& name)
{
    std::wstring prefix;
    int n = 0;
    // Names that do not split this way are left to the named stage, which the caller runs
    // regardless.
    if (!SplitIndexedName(name.GetData(), prefix, n))
        return;
    for (const IndexedClick& row : ClickRows::Indexed()) {
        // Equality rather than a starts-with test keeps names such as "key_butt_keysave" away from
        // the "key_" row.
        if (_wcsicmp(prefix.c_str(), row.prefix) == 0) {
            row.action(*this, n);
            return;
        }
    }
}

const std::vector<NamedClick>& CMainWnd::ClickRows::Named()
{
    using W = CMainWnd;
    using M = TNotifyUI;
    // Actions that need to know which list row was clicked climb from the sender with ParentOf.
    // The number of steps mirrors the nesting in the layout, so moving a control in or out of a
    // container means changing its row here.
    static const std::vector<NamedClick> rows = {
        // Profile and device commands.
        {_T("default_btn"), false, [](W& w, M&) { w.OnDefaultButton(); }},
        {_T("reset_repeat_btn"), false,
         [](W& w, M&) {
             // The kind is tested before the cast, and the cast again guards the call; on any
             // other page the button does nothing.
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
        {_T("key_butt_prosave"), false, [](W& w, M&) { w.OnSaveKeyPanel(); }},
        // Macro editor.
        {_T("macro_btn_starredio"), false, [](W& w, M&) { w.OnStartRecordClick(); }},
        {_T("macro_btn_stopredio"), false, [](W& w, M&) { w.OnStopRecordClick(); }, Then::ClearKeySaveIdle},
        {_T("macro_btn_name_add"), false, [](W& w, M&) { w.OnAddMacroClick(); }},
        {_T("macro_btn_name_sub"), false,
         [](W& w, M& m) { w.OnDeleteMacroClick(TagOf(ParentOf(ParentOf(m.pSender)))); }},
        {_T("macro_name_edit"), false,
         [](W& w, M& m) {
             // The edit sits two levels below its list row. A missing parent ends the click
             // without changing the selection.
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
             // Without a page there is nothing to remove, and the save below is skipped too.
             if (page == nullptr)
                 return;
             // Pages of other kinds skip the removal but still reach the save.
             if (IsKeyboardOrMouse(page))
                 w.RemoveMacroActionBeforeSelection(*page);
             // Saved here and not through Then::SaveMacro, because that follow-up runs after every
             // return of the action, including the early one for a missing page.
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
    return rows;
}

void CMainWnd::OnNamedControlClick(TNotifyUI& msg, const CDuiString& name)
{
    for (const NamedClick& row : ClickRows::Named()) {
        // An exact row accepts only the spelling in the table: "Macro_Inset_MoveUpKey_btn" would
        // not match its row, whereas "DEFAULT_BTN" does match "default_btn".
        const bool match = row.exact ? name == row.name : name.CompareNoCase(row.name) == 0;
        if (!match)
            continue;
        // The action reports nothing back, so the follow-up below runs even when the action found
        // nothing to do.
        row.action(*this, msg);
        if (row.then == Then::ClearKeySaveIdle)
            EnableKeySaveButtons(0, 0);
        else if (row.then == Then::SaveMacro)
            SaveCurrentMacro();
        // Ends the search, so a later row with the same name would not be reached.
        return;
    }
}

// Puts the name edit of the clicked row into editing by sending it a made-up event, as if the user
// had opened the edit directly.
void CMainWnd::StartMacroRename(TNotifyUI& msg)
{
    // The button lies two levels below the row, like the name edit, and the edit is then looked up
    // from that row. If either is missing, the rename does not start.
    CControlUI* row = ParentOf(ParentOf(msg.pSender));
    CControlUI* edit = row != nullptr ? MacroNameEditOf(row) : nullptr;
    if (edit == nullptr)
        return;
    // The style depends on whether this row is the selected one, so it has to be chosen at each
    // rename: the button can be pressed on a row that is not selected.
    edit->SetAttribute(_T("style"),
                       IsMacroNameRowSelected(row) ? _T("macro_edit_select_style") : _T("macro_edit_normal_style"));
    edit->SetFocus();
    // The event is built from the click but aimed at the edit, since the sender of the
    // notification is the button.
    TEventUI event = EventFromNotify(msg, edit, kEventOpenInPlaceEdit);
    edit->Event(event);
}

// Starts a recording whose actions go into the current macro by way of the insert-after hook mode,
// instead of a plain recording.
void CMainWnd::OnMacroInsertClick()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    // The constant delay needs both a keyboard or mouse page and the checked custom delay. For
    // other pages the check box is not even consulted, and the measured delay is used.
    const int delayMode =
        IsKeyboardOrMouse(page) && IsCurrentMacroCustomDelayChecked() ? kDelayConstant : kDelayMeasured;
    StartMacroRecording(delayMode, kHookInsertAfter);
}

// The page number travels inside the thread's pointer argument, widened through INT_PTR to pointer
// size. Nothing is allocated, so nothing has to be freed or kept alive for the thread.
void CMainWnd::StartSystemDeviceSettings(int page)
{
    // Detached: nothing waits for the control panel, and the thread touches no program state.
    HANDLE thread = ::CreateThread(nullptr, 0, OpenSystemDeviceSettingsThread,
                                   reinterpret_cast<LPVOID>(static_cast<INT_PTR>(page)), 0, nullptr);
    // Closing the handle only gives up this reference; the thread runs on to its own end. A failed
    // creation is silently ignored.
    if (thread != nullptr)
        ::CloseHandle(thread);
}

void CMainWnd::OpenOnScreenKeyboard()
{
    // One keyboard is enough: if its window exists, the click does nothing and does not bring that
    // window forward.
    if (::FindWindowW(L"OSKMainClass", nullptr) != nullptr)
        return;
    // A 32-bit program on 64-bit Windows would otherwise be sent to SysWOW64, which holds no osk.exe.
    PVOID redirection = nullptr;
    // The switch affects the calling thread alone. It fails where there is no redirection, as on
    // 32-bit Windows, and the start is attempted all the same.
    const BOOL redirectionOff = ::Wow64DisableWow64FsRedirection(&redirection);
    wchar_t system[MAX_PATH + 1] = {};
    // Returns 0 on failure, and the size it needs when the buffer is too small. Testing both ends
    // of the range therefore keeps an empty or incomplete path from being used.
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    // Started by its full path, never found through the search path.
    if (length > 0 && length < MAX_PATH)
        OpenSystemProgram(std::wstring(system) + L"\\osk.exe", system);
    // Undone only if the switch succeeded, because only then does the saved value mean anything.
    // It must follow the start and not be skipped by an early return, or later file access on this
    // thread would stay unredirected.
    if (redirectionOff)
        ::Wow64RevertWow64FsRedirection(redirection);
}

// The directory becomes the working directory of the started program. The path is resolved under
// the redirection state of the calling thread, so the caller must hold that state until this
// returns.
void CMainWnd::OpenSystemProgram(const std::wstring& path, const std::wstring& directory)
{
    // Failures are not reported: the user sees that nothing opened.
    ::ShellExecuteW(nullptr, L"open", path.c_str(), L"", directory.c_str(), SW_SHOW);
}

void CMainWnd::ToggleProfileMenu()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    // Not every page need have a profile panel; without one the click has no effect.
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    // The new state is derived from what the panel shows now, not from a flag kept here, so the
    // button stays right when the menu was closed some other way.
    if (panel != nullptr)
        panel->ShowProfileMenu(!panel->IsProfileMenuVisible());
}

// Both steps go straight to the page collection, which holds the selection; the window keeps no
// position of its own for them.
void CMainWnd::SelectPreviousDevice() { Pages().SelectPreviousDevice(); }
void CMainWnd::SelectNextDevice() { Pages().SelectNextDevice(); }
