/*
 * Gives the key-assignment panel tolerant access to its controls: the helpers that take a combo or
 * an edit accept null, and reading then gives -1 for a combo and 0 for an edit. FamilyOf pairs an
 * option name prefix with the function table whose row numbers complete it.
 */
#include "panels/keyset/KeySetControlParts.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace keyset {

// A number appended to a prefix completes a control name: page 4 has the layout
// "function_switch_4".
const wchar_t kFunctionCheckPrefix[] = L"keyset_function_CheckBox_";
const wchar_t kFunctionPagePrefix[] = L"function_switch_";
const wchar_t kCombinationCheckPrefix[] = L"key_ComBox_check_";

OptionFamily FamilyOf(KeyOptionFamily family)
{
    switch (family) {
    case KeyOptionFamily::MouseButton:
        return {L"mouse_key_", KeyFunctionTable.mouseButton};
    case KeyOptionFamily::Dpi:
        return {L"mouse_dpi_key_", KeyFunctionTable.dpi};
    case KeyOptionFamily::Media:
        return {L"media_key_", KeyFunctionTable.media};
    case KeyOptionFamily::System:
        return {L"system_key_", KeyFunctionTable.system};
    case KeyOptionFamily::Office:
        break;
    }
    // Office leaves the switch to end here, so there is a result on every path.
    return {L"office_key_", KeyFunctionTable.office};
}

void SelectComboItem(DuiLib::CComboUI* combo, int item)
{
    if (combo != nullptr)
        combo->SelectItem(item, false, false);
}

int ComboSelection(DuiLib::CComboUI* combo)
{
    return combo != nullptr ? combo->GetCurSel() : -1;
}

void SetEditNumber(DuiLib::CEditUI* edit, int value)
{
    if (edit != nullptr)
        edit->SetText(std::to_wstring(value).c_str());
}

int EditNumber(DuiLib::CEditUI* edit)
{
    if (edit == nullptr)
        return 0;
    const DuiLib::CDuiString text = edit->GetText();
    // Parsing stops at the first character that cannot belong to the number: "12a" gives 12.
    return static_cast<int>(std::wcstol(text.GetData(), nullptr, 10));
}

int BoundedEditNumber(DuiLib::CEditUI* edit, int minimum, int maximum)
{
    if (edit == nullptr)
        return 0;
    const int bounded = std::clamp(EditNumber(edit), minimum, maximum);
    // The texts are compared, not the numbers: with 0-255, "300" becomes "255", and "007" is
    // rewritten as "7" although its value was in range.
    if (std::wstring(edit->GetText().GetData()) != std::to_wstring(bounded))
        SetEditNumber(edit, bounded);
    return bounded;
}

void LimitEdit(DuiLib::CEditUI* edit, int minimum, int maximum)
{
    if (edit == nullptr)
        return;
    edit->SetMinNumber(minimum);
    edit->SetMaxNumber(maximum);
}

}  // namespace keyset
