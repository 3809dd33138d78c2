#include "app/devicepages/PageOptionGroups.h"

#include <cstdint>
#include <string>

namespace {

void KeepGroups(DuiLib::CControlUI& control, const std::wstring& pageMark)
{
    if (auto* option = static_cast<DuiLib::COptionUI*>(control.GetInterface(_T("Option")))) {
        const std::wstring group = option->GetGroup() != nullptr ? option->GetGroup() : L"";
        if (!group.empty()) option->SetGroup((group + pageMark).c_str());
    }
    if (auto* container = static_cast<DuiLib::CContainerUI*>(control.GetInterface(_T("Container"))))
        for (int i = 0; i < container->GetCount(); ++i) KeepGroups(*container->GetItemAt(i), pageMark);
}

}  // namespace

void KeepOptionGroupsInPage(DuiLib::CControlUI& page)
{
    KeepGroups(page, L"@" + std::to_wstring(reinterpret_cast<uintptr_t>(&page)));
}
