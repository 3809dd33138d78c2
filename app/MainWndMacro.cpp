// CMainWnd: the commands of the macro editor of the current keyboard or mouse page: recording, the macro
// list (add, delete, rename, import, export) and the action list.
#include "app/MainWnd.h"

#include "app/DeviceHook.h"
#include "app/MacroPanels.h"
#include "app/NotifyEvent.h"
#include "macro/MacroKeyNumbers.h"
#include "macro/MacroNameControlUI.h"
#include "panels/MsgWnd.h"

#include "panels/PlaceholderText.h"
#include "panels/ProfileFileChecks.h"

#include "link/profile/CBasicProfiledata.h"

#include <algorithm>
#include <string>

using namespace DuiLib;

namespace {

const wchar_t kMacroFilter[] = L"Macro Files(*.mac)\0*.mac\0";

CBasicProfiledata* ProfileDataOf(CTolvarenUSBDevice* page)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) return &keyboard->Profile();
    if (CTolvarenMouseDevice* mouse = AsMousePage(page)) return &mouse->Profile();
    return nullptr;
}

void SetOtherKeyTableOf(CTolvarenUSBDevice* page, std::vector<KeyAssignmentEntry> keys)
{
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) keyboard->SetOtherProfileKeyAssignments(std::move(keys));
    else if (CTolvarenMouseDevice* mouse = AsMousePage(page)) mouse->SetOtherProfileKeyAssignments(std::move(keys));
}

}  // namespace

bool CMainWnd::EnableHook(int hookMode, bool enable, bool keyboardHook, bool mouseHookDll)
{
    if (!enable)
        m_deviceHook.Unhook();
    else if (!InstallHooks(hookMode, keyboardHook, mouseHookDll))
        return false;
    EnableKeySaveButtons(1, enable ? 0 : 1);
    return true;
}

bool CMainWnd::InstallHooks(int hookMode, bool keyboardHook, bool mouseHookDll)
{
    return m_deviceHook.SetHook(hookMode, m_hWnd, keyboardHook, mouseHookDll);
}

void CMainWnd::StartMacroRecording(int delayMode, int hookMode)
{
    if (m_keyCapturing) SetKeyCapture(false);
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    if (panel != nullptr) panel->StartRecording(delayMode, 4);
    if (!EnableHook(hookMode, true, true, true)) {
        // Without the hook nothing would be recorded: the editor is unlocked again and the user told.
        if (panel != nullptr) panel->StopRecording();
        ShowMessage(_T("macro_record_hook_failed_text"), MSGWND_CONFIRM);
        return;
    }
    m_macroRecording = true;
}

void CMainWnd::OnStartRecordClick()
{
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    const int delayMode =
        panel != nullptr && panel->IsCustomDelayChecked() ? CMacroControlUI::kDelayFixed : CMacroControlUI::kDelayMeasured;
    StartMacroRecording(delayMode, HookMode::kMacroAppend);
}

void CMainWnd::OnStopRecordClick()
{
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    if (panel == nullptr) {
        // The hooks never outlive the recording, whatever page is shown now.
        if (m_macroRecording) EnableHook(HookMode::kMacroAppend, false, true, true);
        m_macroRecording = false;
        return;
    }
    panel->StopRecording();
    EnableHook(HookMode::kMacroAppend, false, true, true);
    m_macroRecording = false;
    SaveCurrentMacro();
}

bool CMainWnd::IsCurrentMacroCustomDelayChecked()
{
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    return panel != nullptr && panel->IsCustomDelayChecked();
}

void CMainWnd::SaveCurrentMacro()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->SaveMacro();
}

void CMainWnd::CancelCurrentMacro()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->CancelMacroEdit();
}

void CMainWnd::OnMacroSelected()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->ShowSelectedMacro();
}

void CMainWnd::OnAddMacroClick()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CMacroControlUI* panel = MacroPanelOf(page);
    if (panel == nullptr) return;
    MacroListRefusal refusal = MacroListRefusal::None;
    const CDuiString name = panel->AddMacro(&refusal);
    if (name.IsEmpty()) {
        // A list that could not be read or written was told about already.
        if (refusal == MacroListRefusal::ListFull) ShowMessage(_T("message_text_17"), MSGWND_CONFIRM_AND_CANCEL);
        return;
    }
    if (CKeySetControlUI* keySet = KeySetPanelOf(page)) keySet->AddMacroOption(name);
    page->LoadNameLists();
}

void CMainWnd::OnDeleteMacroClick(UINT_PTR rowTag)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CMacroControlUI* panel = MacroPanelOf(page);
    CBasicProfiledata* profile = ProfileDataOf(page);
    if (panel == nullptr || profile == nullptr) return;
    const int macro = panel->FindMacroIndexByTag(rowTag);

    // The keys of every profile are renumbered with the list: a profile that cannot be read or written now
    // would keep the old numbers and play the macro after the deleted one. Nothing goes until all can.
    if (const profile_checks::Obstacle obstacle = profile_checks::FirstListedProfileThatCannotChange(
            page->GetUserDataFolder())) {
        TellAboutFile(obstacle.textKey, obstacle.path);
        return;
    }

    // Ask first: cancelling leaves every profile and the macro as they are.
    std::vector<KeyAssignmentEntry> current = KeyTableOf(page);
    bool inUse = false;
    for (const KeyAssignmentEntry& key : current) inUse = inUse || macro_keys::PlaysMacro(key.current, macro);
    if (inUse && !Confirm(_T("message_text_2"))) return;

    // The list goes first: until it is written every key still plays the macro it played, and a list that
    // could not be written (the user was told) leaves every profile as it was.
    if (panel->DeleteMacro(macro) < 0) return;
    if (CKeySetControlUI* keySet = KeySetPanelOf(page)) keySet->RemoveMacroOption(macro);
    page->LoadNameLists();

    if (CDeviceProfileUI* profiles = ProfilePanelOf(*page)) {
        const int selected = profiles->GetSelectedIndex();
        for (int i = 0; i < profiles->GetProfileCount(); ++i) {
            if (i == selected) continue;
            const std::wstring path = profiles->GetProfilePath(i);
            if (profile->LoadOtherProfile(path.c_str()).isNull()) continue;
            std::vector<KeyAssignmentEntry> keys = profile->GetOtherKeyList();
            if (!macro_keys::RenumberAfterDelete(keys, macro)) continue;
            SetOtherKeyTableOf(page, keys);
            profile->SaveOtherProfile(path.c_str());
        }
    }
    if (macro_keys::RenumberAfterDelete(current, macro)) {
        SetKeyTableOf(page, current);
        FillKeySetListOf(page);
        OnSaveKeyProfile();
    }
}

void CMainWnd::OnMacroNameEdited(UINT_PTR rowTag)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CMacroControlUI* panel = MacroPanelOf(page);
    if (panel == nullptr) return;
    int macro = panel->FindMacroIndexByTag(rowTag);
    const CDuiString name = panel->CommitMacroRename(macro);
    if (macro == CMacroControlUI::kRenameNotSaved) return;  // told, and the old name is back
    if (name.IsEmpty()) {
        ShowMessage(_T("message_text_5_1"), MSGWND_CONFIRM);
        return;
    }
    if (macro == -1) {
        ShowMessage(_T("message_text_5"), MSGWND_CONFIRM);
        return;
    }
    if (CKeySetControlUI* keySet = KeySetPanelOf(page)) keySet->RenameMacroOption(macro, name);
    page->LoadNameLists();
    FillKeySetListOf(page);
}

void CMainWnd::OnImportMacroClick()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CMacroControlUI* panel = MacroPanelOf(page);
    if (panel == nullptr) return;
    std::wstring path;
    if (!ShowOpenFileDialog(UserFileRequest(kMacroFilter, L"mac"), path) || path.empty()) return;
    MacroListRefusal refusal = MacroListRefusal::None;
    const CDuiString name = panel->ImportMacro(path, &refusal);
    switch (refusal) {
    case MacroListRefusal::None:
        break;
    case MacroListRefusal::ListFull:
        ShowMessage(_T("message_text_17"), MSGWND_CONFIRM_AND_CANCEL);
        return;
    case MacroListRefusal::TooLong:
        ShowMessage(_T("message_text_macro_import_too_long"), MSGWND_CONFIRM);
        return;
    case MacroListRefusal::EventOutOfFormat: {
        // The translation is data: the event goes into its place-holder as text.
        const std::wstring text = FillPlaceholder(
            CResourceManager::GetInstance()->GetText(_T("macro_import_event_out_of_format_text")),
            panel->RefusedImportEvent());
        ShowMessage(text.c_str(), MSGWND_CONFIRM, false);
        return;
    }
    case MacroListRefusal::NotSaved:
        return;  // told which file
    }
    if (name.IsEmpty()) return;
    if (CKeySetControlUI* keySet = KeySetPanelOf(page)) keySet->AddMacroOption(name);
    page->LoadNameLists();
}

void CMainWnd::OnExportMacroClick()
{
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    const int selected = panel != nullptr ? panel->GetSelectedMacroIndex() : -1;
    if (selected == -1) return;
    // The file is offered under the macro's name, as an import of it names the macro again.
    const std::vector<CDuiString> names = panel->GetMacroNames();
    const std::wstring name = selected < static_cast<int>(names.size()) ? names[selected].GetData() : L"";
    std::wstring path;
    if (ShowSaveFileDialog(UserFileRequest(kMacroFilter, L"mac", name), path) && !path.empty())
        panel->ExportMacro(path);
}

void CMainWnd::OnMacroActionUp()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->MoveActionUp();
    SaveCurrentMacro();
}

void CMainWnd::OnMacroActionDown()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->MoveActionDown();
    SaveCurrentMacro();
}

void CMainWnd::OnMacroActionTop()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->MoveActionToTop();
    SaveCurrentMacro();
}

void CMainWnd::OnMacroActionBottom()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->MoveActionToBottom();
    SaveCurrentMacro();
}

void CMainWnd::OnMacroActionDelete()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->DeleteSelectedAction();
    SaveCurrentMacro();
}

void CMainWnd::OnMacroActionClear()
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->ClearActions();
    SaveCurrentMacro();
}

void CMainWnd::InsertMacroButtonAction(int button, bool down)
{
    CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
    if (panel == nullptr) return;
    // The menu's buttons in its order: left, middle, right, forward, back.
    static const int kButtonMessages[][2] = {{0x201, 0x202}, {0x207, 0x208}, {0x204, 0x205}, {0x20B, 0x20C}, {0x20B, 0x20C}};
    if (button < 0 || button > 4) return;
    panel->InsertMouseAction(kButtonMessages[button][down ? 0 : 1], button == 4 ? 1 : 0);
}

void CMainWnd::InsertMacroHorizontalMove(bool left)
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->InsertHorizontalMove(left);
}

void CMainWnd::InsertMacroVerticalMove(bool up)
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->InsertVerticalMove(up);
}

void CMainWnd::SelectMacroAction(UINT_PTR rowTag)
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->SelectAction(panel->FindActionIndexByTag(rowTag));
}

void CMainWnd::SetMacroActionHover(UINT_PTR rowTag, int on)
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice()))
        panel->SetActionHover(panel->FindActionIndexByTag(rowTag), on != 0);
}

void CMainWnd::SelectMacroNameRow(CControlUI* row)
{
    if (auto* macroRow = dynamic_cast<CMacroNameControlUI*>(row)) macroRow->SetSelected(true);
}

bool CMainWnd::IsMacroNameRowSelected(CControlUI* row)
{
    auto* macroRow = dynamic_cast<CMacroNameControlUI*>(row);
    return macroRow != nullptr && macroRow->IsSelected();
}

CControlUI* CMainWnd::MacroNameEditOf(CControlUI* row)
{
    auto* macroRow = dynamic_cast<CMacroNameControlUI*>(row);
    return macroRow != nullptr ? macroRow->GetNameEdit() : nullptr;
}

void CMainWnd::RemoveMacroActionBeforeSelection(CTolvarenUSBDevice& page)
{
    if (CMacroControlUI* panel = MacroPanelOf(&page)) panel->RemoveActionBeforeSelection();
}

void CMainWnd::RestoreMacroNameByTag(CTolvarenUSBDevice& page, UINT_PTR rowTag)
{
    if (CMacroControlUI* panel = MacroPanelOf(&page)) panel->RestoreMacroName(panel->FindMacroIndexByTag(rowTag));
}

void CMainWnd::EnablePageFixedDelayEdit(bool enable)
{
    if (CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice())) panel->EnableFixedDelayEdit(enable);
}

bool CMainWnd::OnMacroKillFocus(TNotifyUI& msg)
{
    if (msg.pSender == nullptr) return false;
    const CDuiString name = msg.pSender->GetName();
    if (name.CompareNoCase(_T("macro_name_edit")) == 0) {
        OnMacroNameEdited(TagOf(ParentOf(ParentOf(msg.pSender))));
        // The rename is over: the name goes back to the row's plain look (neither the editing colour nor its
        // frame stays once the user goes on to another row).
        msg.pSender->SetAttribute(_T("style"), _T("macro_edit_normal_style"));
        msg.pSender->SetBorderSize(0);
        return true;
    }
    if (name.CompareNoCase(_T("macro_delay")) == 0) {
        CMacroControlUI* panel = MacroPanelOf(GetCurrentDevice());
        if (panel != nullptr && panel->GetSelectedActionIndex() >= 0) {
            panel->SetSelectedActionDelay(_wtol(msg.pSender->GetText().GetData()));
            SaveCurrentMacro();
        }
        return true;
    }
    if (name.CompareNoCase(_T("macro_fixed_time_edit")) == 0) {
        // The fixed delay is at least 10 ms and at most what an action's delay holds; the edit shows the
        // number the recording will use.
        const long value = std::clamp<long>(_wtol(msg.pSender->GetText().GetData()), 10, 65535);
        msg.pSender->SetText(std::to_wstring(value).c_str());
        return true;
    }
    return false;
}
