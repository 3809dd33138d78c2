/*
 * Walks the page's control tree from the root down and renames each non-empty option group after
 * the page.
 */
#include "app/devicepages/PageOptionGroups.h"

namespace {

void KeepGroups(DuiLib::CControlUI& control, const DuiLib::CControlUI& page)
{
    if (auto* option = static_cast<DuiLib::COptionUI*>(control.GetInterface(_T("Option")))) {
        const LPCTSTR group = option->GetGroup();
        if (group != nullptr && *group != L'\0') option->SetGroup(DuiLib::OptionGroupOf(group, &page));
    }
    // Not an else branch: a control offering both interfaces is renamed and still has its children
    // visited.
    if (auto* container = static_cast<DuiLib::CContainerUI*>(control.GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i) KeepGroups(*container->GetItemAt(i), page);
}

}  // namespace

void KeepOptionGroupsInPage(DuiLib::CControlUI& page)
{
    KeepGroups(page, page);
}
