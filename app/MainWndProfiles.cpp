// CMainWnd: the commands of a device page's profile panel and key buttons. Each works on the current
// device page and does nothing without one; each question is asked before anything changes.
#include "app/MainWnd.h"

#include "devices/TolvarenKeyboardDevice.h"

#include "app/FileDialogs.h"
#include "app/KeyPages.h"
#include "app/PagePanels.h"
#include "app/devicepages/DevicePages.h"
#include "devices/DevicePage.h"
#include "devices/TolvarenKeyboardDevice.h"
#include "devices/TolvarenMouseDevice.h"
#include "link/JsonFile.h"
#include "link/PrivateMessages.h"
#include "link/TextConvert.h"
#include "link/UserJsonFile.h"
#include "link/profile/ProfileJson.h"
#include "panels/DeviceOptionUI.h"
#include "panels/MsgWnd.h"
#include "panels/PlaceholderText.h"
#include "panels/ProfileFileChecks.h"
#include "panels/ProfileListFile.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace DuiLib;

namespace {

// Filter of the profile file dialogs: description, pattern, end.
const wchar_t kProfileFilter[] = L"Profile Files(*.json)\0*.json;\0";
constexpr DWORD kFileDialogFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY;

// The sections of a profile that resetting its key assignments keeps.
const char* const kKeptSections[] = {"DPIStages", "LightInfo", "AudioLightInfo", "ReportStages", "SystemStages",
                                     "SynchroLight"};

// A present, non-null member.
bool HasMember(const Json::Value& document, const char* name)
{
    return document.isObject() && document.isMember(name) && !document[name].isNull();
}

// The list index of the profile named profileName (its id), -1 when the list does not name it.
int ListIndexOfProfile(CDeviceProfileUI& panel, const std::wstring& folder, const std::wstring& profileName)
{
    const std::wstring path = profile_list::ProfileFilePath(folder, WideToUtf8(profileName));
    if (path.empty())
        return -1;
    const int count = panel.GetProfileCount();
    for (int i = 0; i < count; ++i)
        if (_wcsicmp(panel.GetProfilePath(i).c_str(), path.c_str()) == 0)
            return i;
    return -1;
}

}  // namespace

CTolvarenUSBDevice* CMainWnd::GetCurrentDevice()
{
    return m_devicePages ? m_devicePages->GetCurrentDevice() : nullptr;
}

int CMainWnd::ShowMessage(LPCTSTR text, int buttons, bool textIsKey, bool withParent)
{
    return ShowMsgWnd(withParent ? m_hWnd : nullptr, nullptr, text, m_dpi, textIsKey ? 1 : 0, buttons);
}

bool CMainWnd::Confirm(LPCTSTR question)
{
    return GoesOn(ShowMessage(question, MSGWND_CONFIRM_AND_CANCEL));
}

void CMainWnd::TellAboutFile(LPCTSTR textKey, const std::wstring& path)
{
    // The translation is data: the path goes into its place-holder as text, never through printf.
    const std::wstring text = FillPlaceholder(CResourceManager::GetInstance()->GetText(textKey), path);
    ShowMessage(text.c_str(), MSGWND_CONFIRM, false);
}

filedialogs::FileRequest CMainWnd::UserFileRequest(const wchar_t* filter, const wchar_t* extension,
                                                   const std::wstring& name) const
{
    filedialogs::FileRequest request;
    request.owner = m_hWnd;
    request.filter = filter;
    request.extension = extension;
    request.folder = filedialogs::DocumentsFolder();
    if (!name.empty())
        request.name = filedialogs::FileNameFor(name, extension);
    request.flags = kFileDialogFlags;
    return request;
}

bool CMainWnd::ShowOpenFileDialog(const filedialogs::FileRequest& request, std::wstring& path)
{
    return filedialogs::ChooseFile(false, request, &path);
}

bool CMainWnd::ShowSaveFileDialog(const filedialogs::FileRequest& request, std::wstring& path)
{
    return filedialogs::ChooseFile(true, request, &path);
}

int CMainWnd::UploadAssignedMacros(CTolvarenUSBDevice& page)
{
    const int result = page.WriteMacros(page.CollectAssignedMacros());
    if (result < 0) {
        // Told with the other failures of the same action, in one box.
        page.TellIfNotWritten(result);
    } else if (result > 0) {
        // The translation is data: the overflow goes into its place-holder as text, never through printf.
        const std::wstring text = FillPlaceholder(CResourceManager::GetInstance()->GetText(_T("message_text_16")),
                                                  std::to_wstring(result));
        ShowMessage(text.c_str(), MSGWND_CONFIRM, false);
    }
    return result;
}

std::wstring CMainWnd::WriteFailureText(WPARAM modelIndex, LPARAM reason)
{
    const wchar_t* textKey = reason == kWriteRefusedWhileRead ? _T("device_still_read_text")
                             : reason == kKeyChangeNotWritten ? _T("key_change_not_written_text")
                                                              : nullptr;
    if (textKey == nullptr) return _T("message_text_7");  // a text key: the box translates it
    const auto* tab = static_cast<CDeviceOptionUI*>(FindDeviceOption(static_cast<int>(modelIndex)));
    // The tab keeps the name's text key; the box shows its text in the language chosen.
    CResourceManager* texts = CResourceManager::GetInstance();
    const std::wstring device = tab != nullptr ? texts->GetText(tab->GetDeviceName()) : L"";
    return FillPlaceholder(texts->GetText(textKey), device);
}

void CMainWnd::OnDeviceWriteFailed(WPARAM modelIndex, LPARAM reason)
{
    // The failures of one action arrive together: one box for each thing they tell, each said once.
    HoldWriteFailure(WriteFailureText(modelIndex, reason));
    MSG later;
    while (::PeekMessageW(&later, m_hWnd, UIMSG_DEVICE_WRITE_FAILED, UIMSG_DEVICE_WRITE_FAILED, PM_REMOVE))
        HoldWriteFailure(WriteFailureText(later.wParam, later.lParam));
    ShowHeldWriteFailures();
}

void CMainWnd::HoldWriteFailure(std::wstring text)
{
    if (std::find(m_heldWriteFailures.begin(), m_heldWriteFailures.end(), text) == m_heldWriteFailures.end())
        m_heldWriteFailures.push_back(std::move(text));
}

void CMainWnd::ShowHeldWriteFailures()
{
    // One box at a time: what comes while a box is up is shown once it closes. Another part's box (a question
    // the user is answering) is never closed for a notice: the window looks again a little later.
    if (m_writeFailureShown || m_heldWriteFailures.empty()) return;
    if (MessageBoxWindow() != nullptr) {
        if (m_hWnd != nullptr) ::SetTimer(m_hWnd, TIMER_SHOW_HELD_FAILURES, kShowHeldFailuresMs, nullptr);
        return;
    }
    m_writeFailureShown = true;
    while (!m_heldWriteFailures.empty() && !m_threadsStopped) {
        const std::wstring text = m_heldWriteFailures.front();
        m_writeFailureClosedUnread = false;
        ShowMessage(text.c_str(), MSGWND_CONFIRM, text == _T("message_text_7"));
        if (m_writeFailureClosedUnread) {
            // A box the program closed (a device's removal closes the open box) was not read: it comes again
            // once what closed it is done.
            m_writeFailureClosedUnread = false;
            if (m_hWnd != nullptr) ::SetTimer(m_hWnd, TIMER_SHOW_HELD_FAILURES, kShowHeldFailuresMs, nullptr);
            break;
        }
        m_heldWriteFailures.erase(m_heldWriteFailures.begin());
    }
    m_writeFailureShown = false;
}

void CMainWnd::NoteFailureBoxClosedByProgram()
{
    if (m_writeFailureShown) m_writeFailureClosedUnread = true;
}

bool CMainWnd::WholeChangeRefused(CTolvarenUSBDevice& page)
{
    const auto* devicePage = dynamic_cast<const CDevicePage*>(&page);
    const int refusal = devicePage != nullptr ? devicePage->RefusalOfWholeChange() : 0;
    if (refusal == 0)
        return false;
    page.TellIfNotWritten(refusal);
    return true;
}

void CMainWnd::SendOwedKeyTablesBeforeExit()
{
    if (!m_devicePages)
        return;
    for (int i = 0; i < m_devicePages->TabCount(); ++i) {
        CDeviceOptionUI* tab = m_devicePages->TabAt(i);
        auto* page = tab != nullptr ? dynamic_cast<CDevicePage*>(tab->GetDevice()) : nullptr;
        if (page == nullptr || page->SendOwedKeyTableBeforeExit())
            continue;
        // The device did not answer in time: the user hears it before the program ends (the window is going).
        const std::wstring text = WriteFailureText(static_cast<WPARAM>(page->GetModelIndex()), kKeyChangeNotWritten);
        ShowMessage(text.c_str(), MSGWND_CONFIRM, false, false);
    }
}

void CMainWnd::OnDefaultButton()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr || !Confirm(_T("message_text_22")))
        return;
    // After the question: the device may have been read while the user answered.
    if (WholeChangeRefused(*page))
        return;
    if (!page->RestoreDefaultProfile()) {
        TellAboutFile(_T("profile_file_unreadable_text"), page->GetDefaultProfilePath());
        return;
    }
    // A device that did not take the key table is not asked for more.
    if (KeyTableWrittenBy(*page))
        WrittenBy(*page, page->WriteSettingsBlock(0, 0, 1, m_screenWidth, m_screenHeight));
}

// The profile panel of the current page once the user let the command go on; null otherwise.
CDeviceProfileUI* CMainWnd::ConfirmedProfilePanel(LPCTSTR question)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr || !Confirm(question))
        return nullptr;
    return panel;
}

void CMainWnd::OnAddProfile()
{
    if (CDeviceProfileUI* panel = ConfirmedProfilePanel(_T("message_text_27")))
        panel->AddProfile();
}

void CMainWnd::OnDeleteProfile()
{
    CDeviceProfileUI* panel = ConfirmedProfilePanel(_T("message_text_29"));
    if (panel == nullptr)
        return;
    // While the device is being read the page could not go on with another profile: the one on screen would
    // lose its file, and the read's apply would write it again outside the list. Nothing is deleted then.
    CTolvarenUSBDevice* page = GetCurrentDevice();  // the question's loop may have taken the page away
    if (page == nullptr || WholeChangeRefused(*page))
        return;
    // The page goes on with the profile the panel selects after the delete. One without a whole profile in its
    // file would leave the page the default in its place, with nothing of the user's to show or write, and the
    // device holding the deleted profile's settings: the profile on screen stays, and the user is told.
    const std::wstring next = panel->ProfilePathAfterDelete();
    if (!next.empty() && !profile_checks::ReadWholeProfile(next)) {
        TellAboutFile(_T("profile_file_unreadable_text"), next);
        return;
    }
    // The deleted profile's file is gone: the page goes on with the profile the panel now selects.
    if (panel->DeleteProfile())
        ApplySelectedProfile();
}

void CMainWnd::OnCopyProfile()
{
    if (CDeviceProfileUI* panel = ConfirmedProfilePanel(_T("message_text_26")))
        panel->CopyProfile();
}

void CMainWnd::OnImportProfile()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr || panel->GetSelectedIndex() == -1)
        return;
    std::wstring path;
    if (!ShowOpenFileDialog(UserFileRequest(kProfileFilter, L"json"), path))
        return;
    // Only a file that looks like a profile is taken; anything else is ignored without a word. One too large to
    // be read may be a profile: the import refuses it and tells the user.
    const Json::Value document = ReadJsonFile(path.c_str());
    if ((HasMember(document, "profilename") && HasMember(document, "profileUUID")) ||
        profile_checks::TooLargeToRead(path))
        panel->ImportProfile(path);
}

void CMainWnd::OnExportProfile()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr || panel->GetSelectedIndex() == -1)
        return;
    // The file is offered under the profile's name, as an import of it names the profile again.
    std::wstring path;
    if (ShowSaveFileDialog(UserFileRequest(kProfileFilter, L"json", panel->GetSelectedProfileName()), path) &&
        !path.empty())
        panel->ExportProfile(path);
}

void CMainWnd::OnRenameProfile()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const CDuiString name = panel->GetNameEditText();
    if (name.IsEmpty())
        return;
    switch (panel->RenameProfile(name.GetData())) {
    case CDeviceProfileUI::kRenameNameTaken:
        ShowMessage(_T("message_text_5"), MSGWND_CONFIRM, true, false);
        break;
    case CDeviceProfileUI::kRenameBlank:
        ShowMessage(_T("message_text_25"), MSGWND_CONFIRM, true, false);
        break;
    default:
        break;
    }
}

void CMainWnd::DeleteColorOptionFile()
{
    // The next colour window starts from the default palette; a file that cannot go keeps the user's, and the
    // user hears that the reset did not reach it.
    const CDuiString path = GetAppDataFolder() + _T("color_option_info.config");
    if (::DeleteFileW(path.GetData()) || ::GetFileAttributesW(path.GetData()) == INVALID_FILE_ATTRIBUTES)
        return;
    NoteUserFileSaved(path.GetData(), false);
}

void CMainWnd::OnResetProfile()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr || !Confirm(_T("message_text_22")) || WholeChangeRefused(*page))
        return;
    DeleteColorOptionFile();
    if (!panel->ResetProfile())
        return;
    page->LoadProfile();
    page->RefreshSettingsUI();
    ResetAudioStyleFile();
    // A device that did not take a write is not asked for more.
    if (!WrittenBy(*page, page->WriteSettingsBlock(0, 0, 1, m_screenWidth, m_screenHeight)))
        return;
    CKeySetControlUI* keySet = KeySetPanelOf(page);
    if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page)) {
        if (keySet != nullptr)
            keySet->ShowKeySetLayout(false);
        if (UploadAssignedMacros(*page) != 0 || !WrittenBy(*page, page->WriteCurrentKeyTable(0)))
            return;
        // The reset profile's per-key colours replace the old ones in the keyboard's colour memory.
        if (!WrittenBy(*page, keyboard->UploadCustomLightColors()))
            return;
        keyboard->ClearKeyButtonMarks();
    } else if (CTolvarenMouseDevice* mouse = AsMousePage(page)) {
        if (UploadAssignedMacros(*page) != 0 || !WrittenBy(*page, page->WriteCurrentKeyTable(0)))
            return;
        if (keySet != nullptr) {
            keySet->ShowKeySetLayout(false);
            keySet->ResetControls();
        }
        mouse->ResetKeyButtonMarks();
    }
    EnableKeySaveButtons(0, 1);
}

void CMainWnd::SelectOptionTab(int pageNumber)
{
    EndKeyCaptureIfRunning();
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    page->SelectFunctionPage(pageNumber);
    if (CDeviceProfileUI* panel = ProfilePanelOf(*page))
        panel->SelectOptionTab(pageNumber);
}

void CMainWnd::ApplySelectedProfile()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr;
    if (panel == nullptr)
        return;
    const int chosen = panel->GetSelectedIndex();
    // The list as it is now names the chosen profile's file. A list that cannot be read names none: the page and
    // the device stay on the profile they hold, the combo shows it again, and the user is told.
    if (chosen >= panel->GetProfileCount()) {
        TellAboutFile(_T("profile_list_unreadable_text"), panel->ListFilePath());
        panel->ShowCurrentProfile();
        return;
    }
    // A profile whose file cannot be read now would have the default profile stand in for it, and the stand-in's
    // settings, macros and keys would replace the user's on the device: it is not taken, and the user is told.
    const std::wstring chosenPath = panel->GetProfilePath(chosen);
    // A choice while the device's connect read has not brought its settings is refused whole: the page, its
    // file and the device stay on the profile they hold.
    if (WholeChangeRefused(*page)) {
        const int held = ListIndexOfProfile(*panel, page->GetUserDataFolder(), page->GetProfileName());
        if (held >= 0)
            panel->SelectProfile(held, false);
        else
            panel->ShowCurrentProfile();
        return;
    }
    if (!chosenPath.empty() && profile_checks::CannotBeRead(chosenPath)) {
        TellAboutFile(_T("profile_file_unreadable_text"), chosenPath);
        const int held = ListIndexOfProfile(*panel, page->GetUserDataFolder(), page->GetProfileName());
        if (held >= 0) {
            panel->SelectProfile(held, false);  // the page and the device stay on the profile they hold
            return;
        }
        // The profile the page held is gone (deleted): the page shows the stand-in, the device keeps its settings.
        panel->SelectProfile(chosen, false);
        page->SetProfileName(panel->GetCurrentProfilePath().c_str());
        page->LoadProfile();
        page->RefreshSettingsUI();
        return;
    }
    panel->SelectProfile(chosen, false);
    page->SetProfileName(panel->GetCurrentProfilePath().c_str());
    page->LoadProfile();
    page->ResetStaleMacroKeys();
    page->RefreshSettingsUI();
    // A device that did not take a write is not asked for more; keys whose macros it did not take stay as
    // they are, so that they do not run whatever the device holds in those macros' places.
    if (!WrittenBy(*page, page->WriteSettingsBlock(0, 0, 1, m_screenWidth, m_screenHeight)))
        return;
    if (UploadAssignedMacros(*page) == 0)
        KeyTableWrittenBy(*page);
}

namespace {

bool IsLeftButton(const KeyFunction& function)
{
    return function.type == 0x10 && function.code == 0x01 && function.parameter == 0;
}

// True when key is the mouse's only key left on the left button, which must stay somewhere.
bool IsLastLeftButton(const std::vector<KeyAssignmentEntry>& keys, int key)
{
    if (key < 0 || static_cast<size_t>(key) >= keys.size() || !IsLeftButton(keys[key].current))
        return false;
    for (size_t i = 0; i < keys.size(); ++i)
        if (static_cast<int>(i) != key && IsLeftButton(keys[i].current))
            return false;
    return true;
}

}  // namespace

void CMainWnd::OnKeyClick(int key)
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    const int functionPage = page->GetFunctionPage();
    if (functionPage == 2) {
        if (ReadJsonFile(page->GetProfilePath().c_str()).isNull())
            return;
        if (auto* mouse = dynamic_cast<CTolvarenMouseDevice*>(page)) {
            if (IsLastLeftButton(mouse->GetKeyAssignments(), key)) {
                ShowMessage(_T("message_text_6"), MSGWND_CONFIRM);
                return;
            }
        }
        page->SelectKey(key);
    }
    // On its lighting page a keyboard paints the clicked key in the chosen custom colour.
    if (functionPage == 1 && key >= 0) {
        if (auto* keyboard = dynamic_cast<CTolvarenKeyboardDevice*>(page))
            keyboard->TellIfNotWritten(keyboard->PaintCustomKeyColour(static_cast<unsigned>(key)));
    }
}

void CMainWnd::OnSaveKeyProfile()
{
    if (CTolvarenUSBDevice* page = GetCurrentDevice()) {
        const int macros = UploadAssignedMacros(*page);
        if (macros > 0) {
            // The table stays in the profile even though the device could not take its macros.
            SetKeyTableOf(page, KeyTableOf(page));
            page->SaveProfile();
            return;
        }
        // Keys whose macros the device did not take are not written: they would run what it holds there.
        const bool written = macros == 0 && KeyTableWrittenBy(*page);
        page->SaveProfile();
        // Keys the device did not take keep their marks: they still differ from what it holds.
        if (written) {
            if (CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page))
                keyboard->MarkReassignedKeys();
            else if (CTolvarenMouseDevice* mouse = AsMousePage(page))
                mouse->ClearKeyButtonMarks();
        }
    }
    EnableKeySaveButtons(0, 1);
}

void CMainWnd::OnResetAllButtons()
{
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (page == nullptr)
        return;
    const std::wstring folder = page->GetUserDataFolder();
    if (folder.empty())
        return;
    const std::wstring listPath = folder + L"ProfileList.ini";
    const profile_list::ListRead list = profile_list::ReadProfileList(listPath);
    if (list.state == profile_list::ListState::Unreadable || list.state == profile_list::ListState::Damaged) {
        TellAboutFile(_T("profile_list_unreadable_text"), listPath);
        return;
    }
    if (list.state != profile_list::ListState::Ok)
        return;
    const Json::Value& selected = list.document["profileselect"];
    if (!selected.isIntegral() || selected.asLargestInt() < 0 ||
        selected.asLargestInt() >= profile_list::EntryCount(list.document))
        return;
    const std::wstring path = profile_list::ProfileFilePath(
        folder, profile_list::EntryUuid(list.document, static_cast<int>(selected.asLargestInt())));
    if (path.empty())
        return;

    // Both files must be whole profiles: one that exists but cannot be read, or reads as something else, keeps
    // the user's settings, and a default of that kind has nothing to reset to.
    Json::Value defaults;
    if (!profile_checks::ReadWholeProfile(page->GetDefaultProfilePath(), &defaults)) {
        TellAboutFile(_T("profile_file_unreadable_text"), page->GetDefaultProfilePath());
        return;
    }
    Json::Value profile;
    if (!profile_checks::ReadWholeProfile(path, &profile)) {
        TellAboutFile(_T("profile_file_unreadable_text"), path);
        return;
    }
    for (const char* section : kKeptSections)
        defaults["Device"][0u][section] = profile_json::Member(profile["Device"][0u], section);
    if (!WriteJsonFile(path.c_str(), defaults)) {
        TellAboutFile(_T("profile_file_not_written_text"), path);
        return;
    }

    page->LoadProfile();
    page->RefreshSettingsUI();
    CTolvarenKeyboardDevice* keyboard = AsKeyboardPage(page);
    CTolvarenMouseDevice* mouse = AsMousePage(page);
    if (keyboard != nullptr || mouse != nullptr) {
        // A device that did not take the macros or the keys keeps the marks of keys that differ from it.
        if (UploadAssignedMacros(*page) != 0 || !WrittenBy(*page, page->WriteCurrentKeyTable(0)))
            return;
        if (CKeySetControlUI* keySet = KeySetPanelOf(page))
            keySet->ResetControls();
        if (keyboard != nullptr) {
            keyboard->ShowKeySetPanel(false);
            keyboard->ClearKeyButtonMarks();
        } else {
            mouse->ShowKeySetPanel(false);
            mouse->ResetKeyButtonMarks();
        }
    }
    EnableKeySaveButtons(0, 0);
}

void CMainWnd::EnableKeySaveButtons(int lock, int idle)
{
    if (lock != 0) {
        // While a key assignment is being edited the user may not switch devices or profiles.
        if (CControlUI* tabs = FindMainControl(_T("device_select_layout")))
            tabs->SetEnabled(idle != 0);
        CTolvarenUSBDevice* page = GetCurrentDevice();
        if (CDeviceProfileUI* panel = page != nullptr ? ProfilePanelOf(*page) : nullptr)
            panel->SetEnabled(idle != 0);
    }
    CTolvarenUSBDevice* page = GetCurrentDevice();
    if (AsKeyboardPage(page) != nullptr || AsMousePage(page) != nullptr)
        if (CKeySetControlUI* keySet = KeySetPanelOf(page))
            keySet->EnableSaveButtons(idle == 0);
    m_keySaveIdle = idle != 0;
}
