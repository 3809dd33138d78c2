// CMacroControlUI: construction, the macro list and its rows, and showing the selected macro.
#include "macro/MacroControlUI.h"

#include "macro/MacroActionControlUI.h"
#include "macro/MacroFiles.h"
#include "macro/MacroNameControlUI.h"
#include "panels/HorizontalLayoutOptionUI.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/ProfileSaveNotice.h"

using namespace DuiLib;

namespace {

constexpr UINT kScrollActionListTimer = 4101;
const TCHAR kNameRowLayout[] = _T("XML\\CustomControlXML\\MacroNameControl.xml");

// Returns a reference into config, so what the callers write through it ends up in the value they
// save. A root or "MacroInfo" of the wrong type is replaced by an empty one, because indexing a
// string or number as an object or array would fail in jsoncpp.
Json::Value& MacroInfoOf(Json::Value& config)
{
    if (!config.isObject()) config = Json::Value(Json::objectValue);
    if (!config["MacroInfo"].isArray()) config["MacroInfo"] = Json::Value(Json::arrayValue);
    return config["MacroInfo"];
}

// A text member of a list entry; empty when the entry or member is of another type.
std::string EntryText(const Json::Value& entry, const char* member)
{
    if (!entry.isObject()) return std::string();
    // On a const value jsoncpp answers a missing member with a null value and adds nothing, so a
    // missing member falls through to the empty string below.
    const Json::Value& value = entry[member];
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

CControlUI* CMacroControlUI::CreateControl() { return new CMacroControlUI; }

CMacroControlUI::~CMacroControlUI() = default;

LPCTSTR CMacroControlUI::GetClass() const { return _T("CMacroControlUI"); }

void CMacroControlUI::DoEvent(TEventUI& event)
{
    // The timer is stopped on its first tick, which makes it fire once per start. The event still
    // goes on to the base class.
    if (event.Type == UIEVENT_TIMER && event.wParam == kScrollActionListTimer && GetManager() != nullptr)
        GetManager()->KillTimer(this, kScrollActionListTimer);
    CHorizontalLayoutUI::DoEvent(event);
}

CControlUI* CMacroControlUI::Find(LPCTSTR name)
{
    // A search walks the panel's tree, action rows and all; the panel's own controls live as long as the
    // panel, so each is searched for once.
    if (GetManager() == nullptr) return nullptr;
    const auto known = m_ownControls.find(name);
    if (known != m_ownControls.end()) return known->second;
    CControlUI* control = GetManager()->FindSubControlByName(this, name);
    // Only a hit is remembered. A control that does not exist yet is searched for again on the
    // next call, so a call made too early does not hide it for good.
    if (control != nullptr) m_ownControls.emplace(name, control);
    return control;
}

// Null when the layout is missing or is no container, so each caller has to test the result before
// using it.
CContainerUI* CMacroControlUI::NameList()
{
    CControlUI* list = Find(_T("macro_name_list_layout"));
    return list != nullptr ? static_cast<CContainerUI*>(list->GetInterface(_T("Container"))) : nullptr;
}

void CMacroControlUI::EnableControl(LPCTSTR name, bool enable)
{
    if (CControlUI* control = Find(name)) control->SetEnabled(enable);
}

UINT_PTR CMacroControlUI::FreeTag(CContainerUI* list)
{
    // One above the highest tag in use: no row bears it, whatever was deleted before.
    UINT_PTR next = 0;
    // With tags 0, 3 and 1 in the list the result is 4; an empty or null list gives 0. Tags
    // therefore say nothing about a row's position.
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
        if (list->GetItemAt(i)->GetTag() >= next) next = list->GetItemAt(i)->GetTag() + 1;
    return next;
}

void CMacroControlUI::SetMacroFolder(const std::wstring& folder) { m_MacroFolder = folder; }

// Only builds the row: the list file and m_MacroNames are left to the caller. The guid travels in
// the row's user data, from which SelectedMacroFile and ShowSelectedMacro later work out the
// macro's file.
CMacroNameControlUI* CMacroControlUI::BuildNameRow(const CDuiString& name, const CDuiString& guid)
{
    CContainerUI* list = NameList();
    if (list == nullptr) return nullptr;
    CDialogBuilder builder;
    auto* row = dynamic_cast<CMacroNameControlUI*>(builder.Create(kNameRowLayout, nullptr, nullptr, GetManager()));
    if (row == nullptr) return nullptr;
    row->SetTag(FreeTag(list));
    list->Add(row);
    // Every row of this panel asks for the same group, so that choosing one macro releases the one
    // chosen before.
    if (auto* option = dynamic_cast<CHorizontalLayoutOptionUI*>(
            GetManager()->FindSubControlByName(row, _T("MacroNameControlItemLayout"))))
        option->SetGroup(OptionGroupOf(_T("macro_rows"), this));
    row->SetMacroName(name);
    row->SetUserData(guid);
    return row;
}

// SetMacroFolder has to come first; without a folder nothing is set up or read.
void CMacroControlUI::LoadMacroList()
{
    if (m_MacroFolder.empty()) return;
    for (LPCTSTR name : {_T("macro_redio_delay_checkbox"), _T("macro_redio_customize_delay_checkbox")})
        if (auto* option = dynamic_cast<COptionUI*>(Find(name))) option->SetGroup(OptionGroupOf(_T("macro_delay"), this));
    // The second argument keeps the option from sending its selection notice during set-up.
    // SelectRecordDelayOption passes true there, so its change is announced.
    if (auto* delayOption = dynamic_cast<COptionUI*>(Find(_T("macro_redio_delay_checkbox"))))
        delayOption->Selected(true, false);
    EnableControl(_T("macro_fixed_time_edit"), false);
    ShowMacroList(macro_files::ReadMacroList(m_MacroFolder));
    // No macro is chosen yet: nothing to edit.
    ShowSelectedMacro();
}

void CMacroControlUI::ShowMacroList(const Json::Value& config)
{
    // Counted even when the list turns out empty. CommitMacroRename compares this number before
    // and after a read to learn whether its row pointer outlived the call, since RemoveAll below
    // takes every old row away.
    ++m_listsShown;
    if (CContainerUI* list = NameList()) list->RemoveAll();
    // Kept parallel to the rows: the name at index i belongs to row i. Adding, deleting and
    // renaming each update it at the same position.
    m_MacroNames.clear();
    // The list's shape was checked when it was read: every entry is an object.
    const Json::Value& info = config.isObject() ? config["MacroInfo"] : Json::Value::nullSingleton();
    if (!info.isArray()) return;
    for (const Json::Value& entry : info) {
        const CDuiString name = Utf8ToDuiString(EntryText(entry, "MacroName")).c_str();
        BuildNameRow(name, Utf8ToDuiString(EntryText(entry, "Guid")).c_str());
        m_MacroNames.push_back(name);
    }
}

// Compares the number of entries and their guids in order; names are not looked at. File guids A,
// B, C against rows A, C, B do not match, though the set is the same. A file without a list
// matches an empty screen.
bool CMacroControlUI::ListMatchesRows(const Json::Value& config)
{
    const Json::Value& info = config.isObject() ? config["MacroInfo"] : Json::Value::nullSingleton();
    const int count = GetMacroCount();
    if ((info.isArray() ? static_cast<int>(info.size()) : 0) != count) return false;
    for (int i = 0; i < count; ++i) {
        CMacroNameControlUI* row = GetMacroRow(i);
        if (row == nullptr || Utf8ToDuiString(EntryText(info[i], "Guid")) != row->GetUserData().GetData()) return false;
    }
    return true;
}

// On true, config holds the file's content and the rows show the same macros in the same order, so
// a row index can be used as an index into "MacroInfo". On false the caller must write nothing.
bool CMacroControlUI::ReadListForChange(Json::Value& config, bool changesARow)
{
    macro_files::MacroFileRead read = macro_files::MacroFileRead::Ok;
    config = macro_files::ReadMacroList(m_MacroFolder, &read);
    if (read == macro_files::MacroFileRead::NotRead) return false;  // told; nothing may be written over it
    if (ListMatchesRows(config)) return true;
    // The file changed behind the editor (kept aside as damaged, removed, or written by someone else): the
    // rows follow the file. A new macro still goes in; a change of the row the user chose is not made.
    ShowMacroList(config);
    ShowSelectedMacro();
    // Appending needs no particular row, so it may go on with the refilled list. An index chosen
    // earlier may now mean another macro: if the file lost its first entry, index 2 points at what
    // used to be row 3.
    if (!changesARow) return true;
    if (read != macro_files::MacroFileRead::KeptAside) TellUserFileNotWritten(macro_files::ListPath(m_MacroFolder));
    return false;
}

// Writes the whole list, not one entry, so config must come from a fresh ReadListForChange. The
// failure is already reported here; callers only have to leave or restore their own state.
bool CMacroControlUI::WriteMacroList(const Json::Value& config)
{
    const std::wstring path = macro_files::ListPath(m_MacroFolder);
    if (WriteJsonFile(path.c_str(), config)) return true;
    TellUserFileNotWritten(path);
    return false;
}

void CMacroControlUI::SelectRecordDelayOption(bool on)
{
    if (auto* option = dynamic_cast<COptionUI*>(Find(_T("macro_redio_delay_checkbox")))) option->Selected(on, true);
}

int CMacroControlUI::GetMacroCount()
{
    CContainerUI* list = NameList();
    return list != nullptr ? list->GetCount() : 0;
}

// Any index outside the list gives null, including the -1 that GetSelectedMacroIndex returns for
// no selection. ShowSelectedMacro and SelectedMacroFile pass that result straight in.
CMacroNameControlUI* CMacroControlUI::GetMacroRow(int index)
{
    CContainerUI* list = NameList();
    if (list == nullptr || index < 0 || index >= list->GetCount()) return nullptr;
    return dynamic_cast<CMacroNameControlUI*>(list->GetItemAt(index));
}

// Case is ignored, so "Macro_1" counts as taken by "macro_1". An exceptIndex of -1 checks against
// every row, as a new macro needs; a rename passes its own index so that the row does not clash
// with itself.
bool CMacroControlUI::NameTakenByOtherRow(const CDuiString& name, int exceptIndex)
{
    for (int i = 0; i < GetMacroCount(); ++i)
        if (i != exceptIndex && GetMacroRow(i) != nullptr && GetMacroRow(i)->GetMacroName().CompareNoCase(name) == 0)
            return true;
    return false;
}

// The empty name is never used, because numbering from the start makes up its own.
CDuiString CMacroControlUI::AddMacro(MacroListRefusal* refusal)
{
    return AddNamedMacro(CDuiString(), true, false, refusal);
}

CDuiString CMacroControlUI::AddNamedMacro(const CDuiString& firstName, bool numberedFromStart, bool select,
                                          MacroListRefusal* refusal)
{
    // The reason is set before the steps that can fail for it, so each early return below leaves
    // the right one behind. It becomes None only when both the file entry and the row exist.
    if (refusal != nullptr) *refusal = MacroListRefusal::ListFull;
    if (GetMacroCount() >= macro_files::kMacroListLimit || NameList() == nullptr) return CDuiString();
    if (refusal != nullptr) *refusal = MacroListRefusal::NotSaved;
    Json::Value config;
    if (!ReadListForChange(config, false)) return CDuiString();
    const int count = GetMacroCount();  // the rows may have followed the file

    CDuiString name;
    // Takes the lowest free number: with macro_1 and macro_3 present the new macro is macro_2.
    if (numberedFromStart) {
        int n = 1;
        do name.Format(_T("macro_%d"), n++);
        while (NameTakenByOtherRow(name, -1));
    } else {
        name = firstName;
        // Each round appends to the name tried before. If "Fire" is taken it tries "Fire_1", and
        // if that is taken too, "Fire_1_2".
        for (int counter = 1; NameTakenByOtherRow(name, -1); ++counter) {
            CDuiString suffix;
            suffix.Format(_T("_%d"), counter);
            name += suffix;
        }
    }

    Json::Value& info = MacroInfoOf(config);
    // Two macros made within one millisecond would share a file: the second one's name gets a suffix.
    std::string guid = MakeTimestampName();
    const std::string stamp = guid;
    // Unlike the name above, the suffix is always put on the original stamp: stamp, stamp_1,
    // stamp_2. Only the guids of the rows are compared, which ReadListForChange has just brought
    // in line with the file.
    for (int suffix = 1;; ++suffix) {
        bool taken = false;
        for (int i = 0; i < count && !taken; ++i)
            taken = GetMacroRow(i) != nullptr && WideToUtf8(GetMacroRow(i)->GetUserData().GetData()) == guid;
        if (!taken) break;
        guid = stamp + "_" + std::to_string(suffix);
    }
    // One past the last entry, as rows and entries match in number; jsoncpp grows the array when
    // this index is written. With three macros the new entry goes to index 3.
    const Json::ArrayIndex at = static_cast<Json::ArrayIndex>(count);
    info[at]["MacroName"] = WideToUtf8(name.GetData());
    info[at]["Guid"] = guid;
    if (!WriteMacroList(config)) return CDuiString();
    CMacroNameControlUI* row = BuildNameRow(name, Utf8ToDuiString(guid).c_str());
    if (row == nullptr) {
        // The list names a macro the editor cannot show: it follows the screen again.
        info.resize(at);
        WriteMacroList(config);
        return CDuiString();
    }
    m_MacroNames.push_back(name);
    if (refusal != nullptr) *refusal = MacroListRefusal::None;
    if (select) row->SetSelected(true);
    return name;
}

// Returns the given index on success. The row pointer taken here stays good across
// ReadListForChange, because with changesARow set that call returns false whenever it refilled the
// rows.
int CMacroControlUI::DeleteMacro(int index)
{
    CMacroNameControlUI* row = GetMacroRow(index);
    if (row == nullptr) return -1;
    Json::Value config;
    if (!ReadListForChange(config, true)) return -1;
    // The list is written first: a list that keeps its old entries keeps every macro number right.
    Json::Value& info = MacroInfoOf(config);
    Json::Value removed;
    // Later entries move down by one, just as the rows and m_MacroNames do further on, so all
    // three stay in step. The removed entry is kept because its guid is still needed to find the
    // macro's file.
    info.removeIndex(static_cast<Json::ArrayIndex>(index), &removed);
    if (!WriteMacroList(config)) return -1;

    // Another entry may name the same file: it keeps it.
    const std::string guid = EntryText(removed, "Guid");
    bool shared = false;
    // The deleted entry has already left info, so a match here means a different entry.
    for (const Json::Value& entry : info) shared = shared || EntryText(entry, "Guid") == guid;
    const std::wstring file = macro_files::MacroFilePath(m_MacroFolder, Utf8ToDuiString(guid));
    if (!shared && !file.empty()) DeleteFileW(file.c_str());
    // Must be asked before RemoveAt, after which row may no longer be used. The actions on screen
    // belong to the deleted macro only if its row was the selected one.
    if (row->IsSelected()) {
        ClearActions();
        EnableControl(_T("macro_redio_checkbox"), false);
    }
    NameList()->RemoveAt(index);
    if (index < static_cast<int>(m_MacroNames.size())) m_MacroNames.erase(m_MacroNames.begin() + index);

    if (GetMacroCount() == 0) {
        for (LPCTSTR name : {_T("macro_action_layout"), _T("mouse_move_layout"), _T("macro_btn_export"),
                             _T("macro_redio_checkbox")})
            EnableControl(name, false);
    }
    return index;
}

// Turns a row's lasting tag into its present position: when tags 0 and 2 remain after a deletion,
// tag 2 gives index 1. An unknown tag gives 0, the same answer as the first row, so callers need a
// tag that is in the list.
int CMacroControlUI::FindMacroIndexByTag(UINT_PTR tag)
{
    for (int i = 0; i < GetMacroCount(); ++i)
        if (GetMacroRow(i) != nullptr && GetMacroRow(i)->GetTag() == tag) return i;
    return 0;
}

// The row already shows the typed text; this stores it or puts the old name back. The outcome
// comes back in two parts: index stays as it was on success, becomes -1 when the name is taken and
// kRenameNotSaved when it could not be stored, with the typed name returned in each case. An empty
// result means a blank name or no such row.
CDuiString CMacroControlUI::CommitMacroRename(int& index)
{
    CMacroNameControlUI* row = GetMacroRow(index);
    if (row == nullptr) return CDuiString();
    const CDuiString newName = row->GetMacroName();
    const CDuiString shownName = index < static_cast<int>(m_MacroNames.size()) ? m_MacroNames[index] : CDuiString();
    Json::Value config;
    // If the count has moved after the failed read, the rows were rebuilt and row must not be
    // touched.
    const unsigned shownLists = m_listsShown;
    if (!ReadListForChange(config, true)) {
        // The list could not be read: the name goes back (rows refilled from the file show its names).
        if (m_listsShown == shownLists) row->SetMacroName(shownName);
        index = kRenameNotSaved;
        return newName;
    }
    Json::Value& info = MacroInfoOf(config);
    // Taken from the file just read and not from m_MacroNames, since ListMatchesRows lets a
    // changed name through as long as the guids agree.
    const CDuiString storedName = Utf8ToDuiString(EntryText(info[index], "MacroName")).c_str();
    if (IsBlankText(newName.GetData())) {
        row->SetMacroName(storedName);
        return CDuiString();
    }
    // Leaving out the row itself also lets a name change only in case, such as "macro_1" to
    // "Macro_1".
    if (NameTakenByOtherRow(newName, index)) {
        index = -1;
        row->SetMacroName(storedName);
        return newName;
    }
    info[index]["MacroName"] = WideToUtf8(newName.GetData());
    if (!WriteMacroList(config)) {
        row->SetMacroName(storedName);
        index = kRenameNotSaved;
        return newName;
    }
    // Updated only once the file holds the new name, so RestoreMacroName cannot bring back one
    // that was never stored.
    if (index < static_cast<int>(m_MacroNames.size())) m_MacroNames[index] = newName;
    return newName;
}

void CMacroControlUI::RestoreMacroName(int index)
{
    CMacroNameControlUI* row = GetMacroRow(index);
    if (row == nullptr) return;
    // The name as the list file held it when it was last read or written.
    row->SetMacroName(index < static_cast<int>(m_MacroNames.size()) ? m_MacroNames[index] : CDuiString());
}

// The rows themselves hold the selection; no index is stored that could go stale when rows are
// added, deleted or refilled.
int CMacroControlUI::GetSelectedMacroIndex()
{
    for (int i = 0; i < GetMacroCount(); ++i)
        if (GetMacroRow(i) != nullptr && GetMacroRow(i)->IsSelected()) return i;
    return -1;
}

void CMacroControlUI::SelectMacro(int index)
{
    if (CMacroNameControlUI* row = GetMacroRow(index)) row->SetSelected(true);
}

void CMacroControlUI::ShowSelectedMacro()
{
    ++m_macrosShown;
    // With nothing selected the index is -1 and the row null, which leads into the branch that
    // clears the editor.
    CMacroNameControlUI* row = GetMacroRow(GetSelectedMacroIndex());
    if (row == nullptr) {
        if (CContainerUI* actions = ActionList()) actions->RemoveAll();
        ShowSelectedActionDelay();
        // Actions made with no macro chosen would belong to none and never be saved.
        for (LPCTSTR name : {_T("macro_btn_export"), _T("macro_redio_checkbox"), _T("macro_action_layout"),
                             _T("mouse_move_layout")})
            EnableControl(name, false);
        return;
    }
    EnableControl(_T("macro_redio_checkbox"), true);
    for (LPCTSTR name : {_T("macro_action_layout"), _T("mouse_move_layout")}) EnableControl(name, true);
    const std::wstring guid = row->GetUserData().GetData();
    if (guid.empty()) return;
    EnableControl(_T("macro_action_list_layout"), true);
    EnableControl(_T("macro_btn_export"), true);
    LoadMacroFile(macro_files::MacroFilePath(m_MacroFolder, guid));
    UpdateActionButtons();
}

// An empty path means no macro is selected or its row has no guid; callers have to check for it
// before using the path.
std::wstring CMacroControlUI::SelectedMacroFile()
{
    CMacroNameControlUI* row = GetMacroRow(GetSelectedMacroIndex());
    if (row == nullptr || row->GetUserData().IsEmpty()) return std::wstring();
    return macro_files::MacroFilePath(m_MacroFolder, row->GetUserData().GetData());
}
