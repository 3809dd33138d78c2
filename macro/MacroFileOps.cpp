// CMacroControlUI: loading the selected macro's file into the action list, saving it back, and importing
// and exporting macro files.
#include "macro/MacroControlUI.h"

#include "macro/MacroActionControlUI.h"
#include "macro/MacroFiles.h"
#include "macro/MacroNameControlUI.h"

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <string>

using namespace DuiLib;

bool CMacroControlUI::LoadMacroFile(const std::wstring& path)
{
    if (CContainerUI* list = ActionList()) list->RemoveAll();
    const Json::Value file = macro_files::ReadMacroFile(path);
    const Json::Value& events = file.isObject() ? file["Events"] : Json::Value::nullSingleton();
    BuildActionRows(events);
    return true;
}

void CMacroControlUI::WriteMacroFile(const std::wstring& path)
{
    CMacroNameControlUI* macro = GetMacroRow(GetSelectedMacroIndex());
    if (macro == nullptr || path.empty()) return;
    Json::Value file;
    file["MacroName"] = WideToUtf8(macro->GetMacroName().GetData());
    file["Guid"] = WideToUtf8(macro->GetUserData().GetData());
    for (int i = 0; i < GetActionCount(); ++i) {
        CMacroActionControlUI* row = GetActionRow(i);
        Json::Value event = macro_files::ParseEventText(row->GetUserData().GetData());
        if (!event.isObject()) event = Json::Value(Json::objectValue);
        event["Delay"] = std::to_string(macro_files::LeadingNumber(row->GetDelayText().GetData()));
        file["Events"][static_cast<Json::ArrayIndex>(i)] = event;
        StoreActionEvent(row, event);
    }
    file["Version"] = macro_files::kMacroFileVersion;
    WriteJsonFile(path.c_str(), file);
}

void CMacroControlUI::SaveMacro()
{
    const std::wstring path = SelectedMacroFile();
    if (!path.empty()) WriteMacroFile(path);
}

void CMacroControlUI::CancelMacroEdit() { ShowSelectedMacro(); }

CDuiString CMacroControlUI::ImportMacro(const std::wstring& path, bool* importRefused)
{
    if (importRefused != nullptr) *importRefused = false;
    if (path.empty()) return CDuiString();
    m_ImportPath = path;
    if (GetMacroCount() >= macro_files::kMacroListLimit) return CDuiString();
    // A file from outside: one that no device could hold is refused before anything changes.
    if (!macro_files::IsImportableMacroFile(path)) {
        if (importRefused != nullptr) *importRefused = true;
        return CDuiString();
    }
    const CDuiString name = AddNamedMacro(GetFileNamePart(m_ImportPath).c_str(), false, true);
    if (name.IsEmpty()) return name;
    const std::wstring target = SelectedMacroFile();
    if (!target.empty()) macro_files::CopyMacroFile(m_ImportPath, target);
    ShowSelectedMacro();
    return name;
}

void CMacroControlUI::ExportMacro(const std::wstring& path)
{
    const std::wstring source = SelectedMacroFile();
    if (path.empty() || source.empty()) return;
    macro_files::CopyMacroFile(source, path);
}
