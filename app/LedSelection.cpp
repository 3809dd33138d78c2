/*
 * Reads a container's key buttons into one 0 or 1 flag per LED. LedOf turns a button's texts into
 * LED indexes, and ReadLedSelection puts the button's mark at those places; without a container
 * the flags stay 0.
 */
#include "app/LedSelection.h"

#include "link/TextConvert.h"
#include "panels/DeviceKeyButtonUI.h"

#include <string>

namespace {

// The LED a "light_<n>" text names, -1 for any other text or an LED the page does not have.
int LedOf(const DuiLib::CDuiString& text, int ledCount)
{
    std::wstring prefix;
    int index = -1;
    if (!SplitIndexedName(text.GetData(), prefix, index) || _wcsicmp(prefix.c_str(), L"light_") != 0) return -1;
    // With 100 LEDs, light_99 gives 99 and light_100 gives -1, so a result of 0 or more can index
    // the flags.
    return index >= 0 && index < ledCount ? index : -1;
}

}  // namespace

LedSelection ReadLedSelection(DuiLib::CControlUI* container, int ledCount)
{
    LedSelection selection;
    selection.flags.assign(ledCount > 0 ? static_cast<size_t>(ledCount) : 0, 0);
    auto* children = container != nullptr ? static_cast<DuiLib::CContainerUI*>(container->GetInterface(_T("Container")))
                                          : nullptr;
    if (children == nullptr) return selection;
    for (int i = 0; i < children->GetCount(); ++i) {
        DuiLib::CControlUI* child = children->GetItemAt(i);
        if (child == nullptr || _tcscmp(child->GetClass(), _T("DeviceKeyButton")) != 0) continue;
        auto* button = static_cast<DuiLib::CDeviceKeyButtonUI*>(child->GetInterface(_T("DeviceKeyButton")));
        const bool bandSelected = button != nullptr && button->IsBandSelected() != 0;
        selection.anyBandSelected = selection.anyBandSelected || bandSelected;
        // Hidden buttons are marked too, but do not set anyBandSelected.
        const int mark = bandSelected || !child->IsVisible() ? 1 : 0;
        // Name and user data can name two LEDs, and both then get the mark. When two buttons name
        // the same LED, the later one overwrites the earlier, even 1 with 0.
        for (const DuiLib::CDuiString& text : {child->GetName(), child->GetUserData()}) {
            const int led = LedOf(text, ledCount);
            if (led >= 0) selection.flags[static_cast<size_t>(led)] = mark;
        }
    }
    return selection;
}
