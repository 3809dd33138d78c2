// Small helpers the key-assignment panel's files share: numbered control names, the option families
// and null-safe access to combos and edits.
#pragma once

#include "panels/keytables/KeyFunctionTable.h"
#include "panels/keyset/KeySetControlUI.h"

namespace keyset {

extern const wchar_t kFunctionCheckPrefix[];
extern const wchar_t kFunctionPagePrefix[];
extern const wchar_t kCombinationCheckPrefix[];
constexpr int kCombinationCheckCount = 9;

struct OptionFamily {
    LPCTSTR prefix;
    const KeyFunctionRows& rows;
};
OptionFamily FamilyOf(KeyOptionFamily family);

// Combos: selection changes without focus and without notification; -1 for a missing combo.
void SelectComboItem(DuiLib::CComboUI* combo, int item);
int ComboSelection(DuiLib::CComboUI* combo);

// Edits: integers as decimal text; a missing edit or a text that is no number reads as 0.
void SetEditNumber(DuiLib::CEditUI* edit, int value);
int EditNumber(DuiLib::CEditUI* edit);
// The edit's number within minimum-maximum; the edit then shows the number used when its text said another.
int BoundedEditNumber(DuiLib::CEditUI* edit, int minimum, int maximum);
// What typing into the edit can reach.
void LimitEdit(DuiLib::CEditUI* edit, int minimum, int maximum);

}  // namespace keyset
