// CMacroControlUI: loading the selected macro's file into the action list, saving it back, and importing
// and exporting macro files.
#include "macro/MacroControlUI.h"

#include "macro/MacroActionControlUI.h"
#include "macro/MacroFiles.h"
#include "macro/MacroNameControlUI.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"
#include "link/profile/ProfileSaveNotice.h"

#include <string>
#include <utility>
#include <vector>

using namespace DuiLib;

bool CMacroControlUI::LoadMacroFile(const std::wstring& path)
{
    if (CContainerUI* list = ActionList()) list->RemoveAll();
    macro_files::MacroFileRead read = macro_files::MacroFileRead::Ok;
    const Json::Value file = macro_files::ReadMacroFile(path, &read);
    m_unreadMacroFile = read == macro_files::MacroFileRead::NotRead ? path : std::wstring();
    if (read == macro_files::MacroFileRead::NotRead) return false;
    const Json::Value& events = file.isObject() ? file["Events"] : Json::Value::nullSingleton();
    BuildActionRows(events);
    return true;
}

void CMacroControlUI::ShowUnreadMacro(const std::wstring& path)
{
    if (CContainerUI* list = ActionList()) list->RemoveAll();
    m_unreadMacroFile = path;
    UpdateActionButtons();
}

bool CMacroControlUI::WriteMacroFile(const std::wstring& path)
{
    CMacroNameControlUI* macro = GetMacroRow(GetSelectedMacroIndex());
    if (macro == nullptr || path.empty()) return false;
    if (!m_unreadMacroFile.empty() && _wcsicmp(path.c_str(), m_unreadMacroFile.c_str()) == 0) {
        // What the file holds was never shown: saving the rows would replace it.
        TellUserFileNotUsable(path);
        ShowUnreadMacro(path);
        return false;
    }
    // The file as it is now: one that became unreadable is not replaced, one damaged since it was shown is
    // kept aside (and the user told) before the rows take its place.
    macro_files::MacroFileRead read = macro_files::MacroFileRead::Ok;
    macro_files::ReadMacroFile(path, &read);
    if (read == macro_files::MacroFileRead::NotRead) {
        ShowUnreadMacro(path);
        return false;
    }
    Json::Value file;
    file["MacroName"] = WideToUtf8(macro->GetMacroName().GetData());
    file["Guid"] = WideToUtf8(macro->GetUserData().GetData());
    std::vector<std::pair<CMacroActionControlUI*, Json::Value>> stored;
    for (int i = 0; i < GetActionCount(); ++i) {
        CMacroActionControlUI* row = GetActionRow(i);
        Json::Value event = macro_files::ParseEventText(row->GetUserData().GetData());
        if (!event.isObject()) event = Json::Value(Json::objectValue);
        event["Delay"] = std::to_string(macro_files::LeadingNumber(row->GetDelayText().GetData()));
        file["Events"][static_cast<Json::ArrayIndex>(i)] = event;
        stored.emplace_back(row, event);
    }
    file["Version"] = macro_files::kMacroFileVersion;
    if (!WriteJsonFile(path.c_str(), file)) {
        TellUserFileNotWritten(path);
        // The rows show what the file holds, without a second word about the same action.
        JsonReadStatus status = JsonReadStatus::Ok;
        ReadJsonFile(path.c_str(), &status);
        if (status == JsonReadStatus::Unreadable)
            ShowUnreadMacro(path);
        else
            ShowSelectedMacro();
        return false;
    }
    for (const auto& row : stored) StoreActionEvent(row.first, row.second);
    return true;
}

bool CMacroControlUI::SaveMacro()
{
    const std::wstring path = SelectedMacroFile();
    return !path.empty() && WriteMacroFile(path);
}

void CMacroControlUI::CancelMacroEdit() { ShowSelectedMacro(); }

CDuiString CMacroControlUI::ImportMacro(const std::wstring& path, MacroListRefusal* refusal)
{
    MacroListRefusal why = MacroListRefusal::NotSaved;
    if (refusal == nullptr) refusal = &why;
    *refusal = MacroListRefusal::NotSaved;
    m_refusedEvent.clear();
    if (path.empty()) return CDuiString();
    m_ImportPath = path;
    *refusal = MacroListRefusal::ListFull;
    if (GetMacroCount() >= macro_files::kMacroListLimit) return CDuiString();
    // A file from outside: one that no device could play is refused before anything changes.
    const macro_files::ImportCheck check = macro_files::CheckImportedMacroFile(path);
    switch (check.result) {
    case macro_files::ImportCheck::Importable:
        break;
    case macro_files::ImportCheck::NotUsable:
        *refusal = MacroListRefusal::NotSaved;
        TellUserFileNotUsable(path);
        return CDuiString();
    case macro_files::ImportCheck::TooLong:
        *refusal = MacroListRefusal::TooLong;
        return CDuiString();
    case macro_files::ImportCheck::EventOutOfFormat:
        *refusal = MacroListRefusal::EventOutOfFormat;
        m_refusedEvent = check.event;
        return CDuiString();
    }
    const CDuiString name = AddNamedMacro(GetFileNamePart(m_ImportPath).c_str(), false, false, refusal);
    if (name.IsEmpty()) return name;
    const int added = GetMacroCount() - 1;
    const std::wstring target = macro_files::MacroFilePath(m_MacroFolder, GetMacroRow(added)->GetUserData().GetData());
    if (target.empty() || !macro_files::CopyMacroFile(m_ImportPath, target)) {
        // Told by the copy; a macro without the imported actions is not kept.
        *refusal = MacroListRefusal::NotSaved;
        DeleteMacro(added);
        return CDuiString();
    }
    // Selecting the row tells the main window, which shows the selected macro: it is not shown twice.
    const unsigned shownMacros = m_macrosShown;
    GetMacroRow(added)->SetSelected(true);
    if (m_macrosShown == shownMacros) ShowSelectedMacro();
    return name;
}

bool CMacroControlUI::ExportMacro(const std::wstring& path)
{
    const std::wstring source = SelectedMacroFile();
    if (path.empty() || source.empty()) return false;
    return macro_files::CopyMacroFile(source, path);
}
