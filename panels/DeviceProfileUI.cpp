#include "panels/DeviceProfileUI.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/ProfileJson.h"
#include "panels/ControlLookup.h"
#include "panels/MsgWnd.h"
#include "panels/PlaceholderText.h"
#include "panels/ProfileListFile.h"

#include <windows.h>

using DuiLib::CComboUI;
using DuiLib::CControlUI;
using DuiLib::COptionUI;
using namespace profile_list;

namespace {

const int kItemHeight = 30;
const char kProfileList[] = "profilelist";
const char kProfileSelect[] = "profileselect";
const char kName[] = "profilename";
const char kUuid[] = "profileUUID";
const char kDevice[] = "Device";
const wchar_t kFirstProfileName[] = L"Profile1";

// Texts of the notices, with the file concerned in place of their place-holder.
const wchar_t kListDamagedText[] = L"profile_list_damaged_text";
const wchar_t kListUnreadableText[] = L"profile_list_unreadable_text";
const wchar_t kProfileUnreadableText[] = L"profile_file_unreadable_text";
const wchar_t kImportInvalidText[] = L"profile_import_invalid_text";
const wchar_t kNotWrittenText[] = L"profile_file_not_written_text";
const wchar_t kListForeignIdsText[] = L"profile_list_foreign_ids_text";
const wchar_t kNoUserFolderText[] = L"profile_folder_unavailable_text";

// The per-user folder is the same for every page: that it cannot be made is told once per run.
bool g_noUserFolderTold = false;

// The nine option tabs; index i stands for page kTabPages[i].
const wchar_t* const kTabNames[9] = {L"deng_Op_tab",  L"key_Op_tab",        L"system_Op_tab",
                                     L"macro_Op_tab", L"Other_Op_tab",      L"about_Op_tab",
                                     L"7719_voice_Op_tab", L"magic_Op_tab", L"Virtual7.1_Op_tab"};
enum TabIndex { kDeng, kKey, kSystem, kMacro, kOther, kAbout, kVoice, kMagic, kVirtual };

bool IsReadable(JsonReadStatus status)
{
    return status == JsonReadStatus::Ok || status == JsonReadStatus::Missing;
}

}  // namespace

CControlUI* CDeviceProfileUI::CreateControl()
{
    return new CDeviceProfileUI;
}

void CDeviceProfileUI::SetFolders(std::wstring profileFolder, std::wstring defaultProfilePath)
{
    m_profileFolder = std::move(profileFolder);
    m_defaultProfilePath = std::move(defaultProfilePath);
}

std::wstring CDeviceProfileUI::ListPath() const
{
    // Without the device's folder there is no list: a bare name would be a file of the working folder.
    return m_profileFolder.empty() ? std::wstring() : m_profileFolder + L"ProfileList.ini";
}

std::wstring CDeviceProfileUI::ProfileFile(const std::string& uuid) const
{
    return ProfileFilePath(m_profileFolder, uuid);
}

CComboUI* CDeviceProfileUI::Combo()
{
    if (m_combo == nullptr) m_combo = panel_lookup::AsCombo(FindSubControl(_T("device_profile_combo")));
    return m_combo;
}

CControlUI* CDeviceProfileUI::NameEdit()
{
    if (m_nameEdit == nullptr) m_nameEdit = FindSubControl(_T("device_profile_name_edit"));
    return m_nameEdit;
}

CControlUI* CDeviceProfileUI::ProfileMenu()
{
    if (m_profileMenu == nullptr) m_profileMenu = FindSubControl(_T("profile_menu_layout"));
    return m_profileMenu;
}

void CDeviceProfileUI::Tell(LPCTSTR textKey, const std::wstring& value)
{
    const std::wstring text = FillPlaceholder(DuiLib::CResourceManager::GetInstance()->GetText(textKey), value);
    if (m_noticeSink) {
        m_noticeSink(text);
        return;
    }
    HWND owner = m_pManager != nullptr ? m_pManager->GetPaintWindow() : nullptr;
    const int dpi = m_pManager != nullptr ? static_cast<int>(m_pManager->GetDPIObj()->GetDPI()) : 96;
    ShowMsgWnd(owner, nullptr, text.c_str(), dpi, 0, MSGWND_CONFIRM);
}

// ---- the list ----

bool CDeviceProfileUI::ReadListForChange()
{
    if (m_profileFolder.empty()) return false;  // told once when the list was loaded
    ListRead read = ReadProfileList(ListPath());
    if (read.state != ListState::Ok) {
        // Writing back a list that could not be read would drop every profile it names.
        Tell(kListUnreadableText, ListPath());
        return false;
    }
    m_listDocument = std::move(read.document);
    return true;
}

bool CDeviceProfileUI::WriteList()
{
    return WriteFileOrTell(ListPath(), m_listDocument);
}

bool CDeviceProfileUI::WriteFileOrTell(const std::wstring& path, const Json::Value& document)
{
    if (WriteJsonFile(path.c_str(), document)) return true;
    Tell(kNotWrittenText, path);
    return false;
}

std::vector<std::wstring> CDeviceProfileUI::ItemNames()
{
    std::vector<std::wstring> names;
    if (CComboUI* combo = Combo()) {
        for (int i = 0; i < combo->GetCount(); ++i) names.push_back(combo->GetItemAt(i)->GetText().GetData());
    }
    return names;
}

void CDeviceProfileUI::AddComboItem(const std::wstring& name)
{
    auto* item = new DuiLib::CListLabelElementUI;
    item->SetFixedHeight(kItemHeight);
    // A profile name is the user's text, never a text key of the language file.
    item->SetResourceText(false);
    item->SetText(name.c_str());
    item->SetUserData(name.c_str());
    Combo()->Add(item);
}

bool CDeviceProfileUI::CreateFirstProfile()
{
    m_listDocument = Json::Value(Json::objectValue);
    m_listDocument[kProfileList] = Json::Value(Json::arrayValue);
    m_listDocument[kProfileSelect] = 0;
    return AddProfileEntry(kFirstProfileName, ReadJsonFile(m_defaultProfilePath.c_str()));
}

void CDeviceProfileUI::LoadProfileList()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    if (m_profileFolder.empty()) {
        // The program runs on without saving profiles.
        if (!g_noUserFolderTold) {
            g_noUserFolderTold = true;
            Tell(kNoUserFolderText, L"");
        }
        HideTabsForKind();
        return;
    }
    ListRead read = ReadProfileList(ListPath());
    if (!read.refused.empty() && read.state != ListState::Damaged && !m_refusedIdsTold) {
        m_refusedIdsTold = true;
        Tell(kListForeignIdsText, ListPath());
    }
    bool usable = true;
    switch (read.state) {
    case ListState::Ok:
        m_listDocument = std::move(read.document);
        break;
    case ListState::Missing:
    case ListState::Empty:
        usable = CreateFirstProfile();
        break;
    case ListState::Damaged:
        // The broken list still names the user's profiles: it is kept beside the new one.
        if (KeepDamagedFileAside(ListPath().c_str())) {
            Tell(kListDamagedText, ListPath());
            usable = CreateFirstProfile();
        } else {
            Tell(kListUnreadableText, ListPath());
            usable = false;
        }
        break;
    case ListState::Unreadable:
        Tell(kListUnreadableText, ListPath());
        usable = false;
        break;
    }
    if (usable) {
        // A first profile the panel created has its item already.
        const int count = EntryCount(m_listDocument);
        for (int i = combo->GetCount(); i < count; ++i) AddComboItem(EntryName(m_listDocument, i));
        const Json::Value& stored = profile_json::Member(m_listDocument, kProfileSelect);
        int selected = stored.isInt() ? stored.asInt() : 0;
        if (selected < 0 || selected >= count) selected = 0;
        SelectProfile(selected, false);
    }
    HideTabsForKind();
}

void CDeviceProfileUI::HideTabsForKind()
{
    auto show = [this](const wchar_t* name, bool visible) {
        if (CControlUI* tab = FindSubControl(name)) tab->SetVisible(visible);
    };
    switch (m_deviceKind) {
    case 3:
    case 5:
        show(kTabNames[kMacro], false);
        show(kTabNames[kSystem], false);
        show(kTabNames[kKey], false);
        break;
    case 4:
        show(kTabNames[kMacro], false);
        show(kTabNames[kKey], false);
        break;
    case 7:
        show(kTabNames[kMacro], false);
        show(kTabNames[kSystem], false);
        show(kTabNames[kKey], false);
        show(kTabNames[kVoice], true);
        show(kTabNames[kMagic], true);
        show(kTabNames[kVirtual], true);
        break;
    default:
        break;
    }
}

void CDeviceProfileUI::SelectProfile(int index, bool notify)
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    combo->SelectItem1(index, true, notify);
    if (CControlUI* item = combo->GetItemAt(index)) SetNameEditText(item->GetText());
    if (!ReadListForChange() || index < 0 || index >= EntryCount(m_listDocument)) return;
    // Every page selects its stored profile at start: a list that already names it is not written again.
    const Json::Value& stored = profile_json::Member(m_listDocument, kProfileSelect);
    const bool changed = !stored.isInt() || stored.asInt() != index;
    m_listDocument[kProfileSelect] = index;
    m_currentUuid = Utf8ToWide(EntryUuid(m_listDocument, index));
    if (changed) WriteList();
}

int CDeviceProfileUI::GetSelectedIndex()
{
    CComboUI* combo = Combo();
    return combo != nullptr ? combo->GetCurSel() : -1;
}

std::wstring CDeviceProfileUI::GetSelectedProfileName()
{
    CComboUI* combo = Combo();
    CControlUI* item = combo != nullptr ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    return item != nullptr ? item->GetText().GetData() : std::wstring();
}

DuiLib::CDuiString CDeviceProfileUI::GetNameEditText()
{
    CControlUI* edit = NameEdit();
    return edit != nullptr ? edit->GetText() : DuiLib::CDuiString();
}

void CDeviceProfileUI::SetNameEditText(LPCTSTR text)
{
    if (CControlUI* edit = NameEdit()) edit->SetText(text);
}

void CDeviceProfileUI::ShowProfileMenu(bool show)
{
    if (CControlUI* menu = ProfileMenu()) menu->SetVisible(show);
}

bool CDeviceProfileUI::IsProfileMenuVisible()
{
    CControlUI* menu = ProfileMenu();
    return menu != nullptr && menu->IsVisible();
}

int CDeviceProfileUI::GetProfileCount()
{
    ListRead read = ReadProfileList(ListPath());
    m_listSnapshot = read.state == ListState::Ok ? std::move(read.document) : Json::Value();
    return EntryCount(m_listSnapshot);
}

std::wstring CDeviceProfileUI::GetProfilePath(int index)
{
    if (index < 0 || index >= EntryCount(m_listSnapshot)) return std::wstring();
    return ProfileFile(EntryUuid(m_listSnapshot, index));
}

// ---- the file operations ----

bool CDeviceProfileUI::AddProfileEntry(const std::wstring& name, Json::Value document)
{
    const std::string uuid = NewProfileUuid(m_profileFolder, m_listDocument);
    if (!document.isObject()) document = Json::Value(Json::objectValue);
    document[kName] = WideToUtf8(name);
    document[kUuid] = uuid;
    // The file first, so that every listed profile has one; the combo shows the profile once the list names it.
    const std::wstring file = ProfileFile(uuid);
    if (!WriteFileOrTell(file, document)) return false;
    m_listDocument[kProfileList].append(MakeEntry(name, uuid));
    if (!WriteList()) {
        DeleteFileW(file.c_str());  // a new file no list names (its UUID was free)
        return false;
    }
    AddComboItem(name);
    return true;
}

void CDeviceProfileUI::AddProfile()
{
    CComboUI* combo = Combo();
    if (combo == nullptr || combo->GetCount() >= kMaxProfiles) return;
    // A new profile holds the device's defaults, or it is not made.
    JsonReadStatus status = JsonReadStatus::Missing;
    Json::Value defaults = ReadJsonFile(m_defaultProfilePath.c_str(), &status);
    if (status != JsonReadStatus::Ok || !defaults.isObject()) {
        Tell(kProfileUnreadableText, m_defaultProfilePath);
        return;
    }
    if (!ReadListForChange()) return;
    const std::wstring name = NameForNewProfile(ItemNames());
    // The screen and the device stay on the selected profile; the stored selection says the same.
    if (combo->GetCurSel() >= 0) m_listDocument[kProfileSelect] = combo->GetCurSel();
    AddProfileEntry(name, std::move(defaults));
}

void CDeviceProfileUI::CopyProfile()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    const int selected = combo->GetCurSel();
    if (selected < 0 || !ReadListForChange()) return;
    JsonReadStatus status = JsonReadStatus::Missing;
    const std::wstring sourceFile = ProfileFile(EntryUuid(m_listDocument, selected));
    Json::Value source = ReadJsonFile(sourceFile.c_str(), &status);
    if (!IsReadable(status)) {
        Tell(kProfileUnreadableText, sourceFile);
        return;
    }
    const std::wstring name = NameForCopy(combo->GetItemAt(selected)->GetText().GetData(), ItemNames());
    AddProfileEntry(name, std::move(source));
}

void CDeviceProfileUI::ImportProfile(const std::wstring& path)
{
    if (Combo() == nullptr) return;
    // The chosen file is outside input: it joins the list only as a readable profile of this device's kind.
    JsonReadStatus status = JsonReadStatus::Missing;
    Json::Value imported = ReadJsonFile(path.c_str(), &status);
    if (status != JsonReadStatus::Ok || !IsProfileOfKind(imported, ReadJsonFile(m_defaultProfilePath.c_str()))) {
        Tell(kImportInvalidText, path);
        return;
    }
    if (!ReadListForChange()) return;
    AddProfileEntry(NameForImport(GetFileNamePart(path), ItemNames()), std::move(imported));
}

void CDeviceProfileUI::ExportProfile(const std::wstring& path)
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    const int selected = combo->GetCurSel();
    if (selected < 0 || !ReadListForChange()) return;
    JsonReadStatus status = JsonReadStatus::Missing;
    const std::wstring file = ProfileFile(EntryUuid(m_listDocument, selected));
    const Json::Value profile = ReadJsonFile(file.c_str(), &status);
    if (status != JsonReadStatus::Ok) {
        Tell(kProfileUnreadableText, file);
        return;
    }
    WriteFileOrTell(path, profile);
}

bool CDeviceProfileUI::DeleteProfile()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return false;
    const int selected = combo->GetCurSel();
    // The last profile cannot be deleted.
    if (selected < 0 || combo->GetCount() <= 1) return false;
    if (!ReadListForChange() || selected >= EntryCount(m_listDocument)) return false;
    const int newSelection = selected == 0 ? 0 : selected - 1;
    const std::string uuid = EntryUuid(m_listDocument, selected);
    const std::wstring file = ProfileFile(uuid);
    Json::Value removed;
    m_listDocument[kProfileList].removeIndex(static_cast<Json::ArrayIndex>(selected), &removed);
    m_listDocument[kProfileSelect] = newSelection;
    // The combo and the file stay in step: both keep the profile when the list could not be written, and the
    // file goes only once no entry of the list names it any more.
    if (!WriteList()) return false;
    combo->RemoveAt(selected);
    if (!IsFileListed(m_listDocument, uuid)) DeleteFileW(file.c_str());
    SelectProfile(newSelection, false);
    return true;
}

std::wstring CDeviceProfileUI::ProfilePathAfterDelete()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return std::wstring();
    const int selected = combo->GetCurSel();
    if (selected < 0 || combo->GetCount() <= 1) return std::wstring();
    ListRead read = ReadProfileList(ListPath());
    if (read.state != ListState::Ok || selected >= EntryCount(read.document)) return std::wstring();
    // After the delete the entry before the selected one is selected; the first one's place goes to the second.
    return ProfileFile(EntryUuid(read.document, selected == 0 ? 1 : selected - 1));
}

void CDeviceProfileUI::ShowCurrentProfile()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return;
    for (int i = 0; i < EntryCount(m_listDocument); ++i) {
        if (Utf8ToWide(EntryUuid(m_listDocument, i)) != m_currentUuid) continue;
        combo->SelectItem1(i, true, false);
        if (CControlUI* item = combo->GetItemAt(i)) SetNameEditText(item->GetText());
        return;
    }
}

bool CDeviceProfileUI::ResetProfile()
{
    CComboUI* combo = Combo();
    if (combo == nullptr) return true;  // no profile to reset: nothing failed
    const int selected = combo->GetCurSel();
    if (selected < 0) return true;
    if (!ReadListForChange() || selected >= EntryCount(m_listDocument)) return false;
    const Json::Value& entry = m_listDocument[kProfileList][static_cast<Json::ArrayIndex>(selected)];
    const std::wstring file = ProfileFile(EntryUuid(m_listDocument, selected));

    JsonReadStatus status = JsonReadStatus::Missing;
    Json::Value profile = ReadJsonFile(m_defaultProfilePath.c_str(), &status);
    if (status != JsonReadStatus::Ok || !profile.isObject()) {
        // Without the defaults a reset would leave the profile empty.
        Tell(kProfileUnreadableText, m_defaultProfilePath);
        return false;
    }
    profile[kName] = entry[kName];
    profile[kUuid] = entry[kUuid];
    if (m_deviceKind == 7) {
        // The headset's own equaliser presets survive a reset.
        const Json::Value current = ReadJsonFile(file.c_str(), &status);
        if (!IsReadable(status)) {
            Tell(kProfileUnreadableText, file);
            return false;
        }
        const Json::Value& currentEntry = profile_json::Element(profile_json::Member(current, kDevice), 0);
        for (const char* section : {"CustomEQNameInfo", "CustomEQHzValueInfo"}) {
            const Json::Value& kept = profile_json::Member(currentEntry, section);
            if (!kept.isNull())
                profile_json::ObjectElement(profile_json::ArrayMember(profile, kDevice), 0)[section] = kept;
        }
    }
    return WriteFileOrTell(file, profile);
}

int CDeviceProfileUI::RenameProfile(const std::wstring& newName)
{
    if (IsBlankText(newName.c_str())) return kRenameBlank;
    CComboUI* combo = Combo();
    if (combo == nullptr) return kRenameNotSaved;
    const int selected = combo->GetCurSel();
    if (selected < 0) return kRenameNotSaved;
    const std::vector<std::wstring> names = ItemNames();
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (i != selected && _wcsicmp(names[i].c_str(), newName.c_str()) == 0) return kRenameNameTaken;
    }
    if (!ReadListForChange() || selected >= EntryCount(m_listDocument)) return kRenameNotSaved;
    const std::wstring file = ProfileFile(EntryUuid(m_listDocument, selected));
    JsonReadStatus status = JsonReadStatus::Missing;
    Json::Value profile = ReadJsonFile(file.c_str(), &status);
    if (!IsReadable(status) || (status == JsonReadStatus::Ok && !profile.isObject())) {
        Tell(kProfileUnreadableText, file);
        return kRenameNotSaved;
    }

    // The combo shows the name the list holds: it changes only once the list is written.
    m_listDocument[kProfileList][static_cast<Json::ArrayIndex>(selected)][kName] = WideToUtf8(newName);
    if (!WriteList()) return kRenameNotSaved;
    CControlUI* item = combo->GetItemAt(selected);
    item->SetText(newName.c_str());
    item->SetUserData(newName.c_str());
    SetNameEditText(newName.c_str());
    combo->Invalidate();

    // A profile without its file yet keeps its name in the list only.
    if (status == JsonReadStatus::Ok) {
        profile[kName] = WideToUtf8(newName);
        if (!WriteFileOrTell(file, profile)) return kRenameNotSaved;
    }
    return kRenameDone;
}

// ---- the option tabs ----

bool CDeviceProfileUI::FindOptionTabs(COptionUI* (&tabs)[9])
{
    for (int i = 0; i < 9; ++i) {
        tabs[i] = panel_lookup::AsOption(FindSubControl(kTabNames[i]));
        if (tabs[i] == nullptr) return false;
    }
    return true;
}

void CDeviceProfileUI::SelectOptionTab(int n)
{
    COptionUI* tabs[9];
    if (!FindOptionTabs(tabs)) return;
    // Which tabs the page number leaves alone, and which one it selects (-1: none).
    bool untouched[9] = {};
    int selected = -1;
    if (n >= 1 && n <= 6) {
        selected = n - 1;
    } else if (n >= 7 && n <= 10) {
        untouched[kOther] = untouched[kAbout] = true;
        selected = n == 7 ? -1 : kVoice + (n - 8);
    } else {
        untouched[kVirtual] = true;
    }
    for (int i = 0; i < 9; ++i) {
        if (!untouched[i]) tabs[i]->Selected(i == selected, false);
    }
}

void CDeviceProfileUI::ShowOptionTabs(int layout)
{
    COptionUI* tabs[9];
    if (!FindOptionTabs(tabs)) return;
    bool shown[9] = {};
    if (layout == 1) {  // keyboard
        shown[kKey] = shown[kMacro] = shown[kOther] = true;
    } else if (layout == 2) {  // mouse
        shown[kKey] = shown[kMacro] = shown[kSystem] = shown[kAbout] = true;
    } else {
        return;
    }
    for (int i = 0; i < 9; ++i) tabs[i]->SetVisible(shown[i]);
}
