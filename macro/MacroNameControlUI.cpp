/*
 * Gives access to a macro row's name and selection by finding the child controls that hold them on
 * first use and keeping the pointers.
 */
#include "macro/MacroNameControlUI.h"

#include "panels/HorizontalLayoutOptionUI.h"

using namespace DuiLib;

CControlUI* CMacroNameControlUI::CreateControl() { return new CMacroNameControlUI; }

CMacroNameControlUI::~CMacroNameControlUI() = default;

LPCTSTR CMacroNameControlUI::GetClass() const { return _T("CMacroNameControlUI"); }

// Without a manager the search is put off, and a failed search or cast leaves the pointer null, so
// the next call tries again. Callers must therefore expect null.
CHorizontalLayoutOptionUI* CMacroNameControlUI::Option()
{
    if (m_option == nullptr && GetManager() != nullptr)
        m_option = dynamic_cast<CHorizontalLayoutOptionUI*>(
            GetManager()->FindSubControlByName(this, _T("MacroNameControlItemLayout")));
    return m_option;
}

CControlUI* CMacroNameControlUI::GetNameEdit()
{
    if (m_nameEdit == nullptr && GetManager() != nullptr)
        m_nameEdit = GetManager()->FindSubControlByName(this, _T("macro_name_edit"));
    return m_nameEdit;
}

void CMacroNameControlUI::SetMacroName(LPCTSTR name)
{
    if (CControlUI* edit = GetNameEdit()) edit->SetText(name);
}

// A row without its edit gives an empty name, the same as an edit with no text.
CDuiString CMacroNameControlUI::GetMacroName()
{
    CControlUI* edit = GetNameEdit();
    return edit != nullptr ? edit->GetText() : CDuiString();
}

void CMacroNameControlUI::SetSelected(bool on)
{
    if (CHorizontalLayoutOptionUI* option = Option()) option->Selected(on, true);
}

bool CMacroNameControlUI::IsSelected()
{
    CHorizontalLayoutOptionUI* option = Option();
    return option != nullptr && option->IsSelected();
}
