// Switching the page's function and key-function tabs for a function page type.
#include "link/device/TolvarenUSBDevice.h"

namespace {

// Null when the control is absent or is not a tab layout. GetInterface returns an untyped pointer,
// so the cast must name the same class as the string asked for.
DuiLib::CTabLayoutUI* FindTabLayout(DuiLib::CContainerUI& page, const wchar_t* name)
{
    DuiLib::CControlUI* control = page.FindSubControl(name);
    return control ? static_cast<DuiLib::CTabLayoutUI*>(control->GetInterface(_T("TabLayout"))) : nullptr;
}

}  // namespace

int CTolvarenUSBDevice::SelectFunctionPage(int pageType)
{
    // Recorded before the controls are looked up, so the type is kept and returned even when
    // nothing can be switched.
    m_functionPage = pageType;
    // The two tab layouts are looked up until found and then kept; the menu and the button are
    // looked up at each call.
    if (m_functionSwitch == nullptr) m_functionSwitch = FindTabLayout(*this, L"device_function_switch");
    if (m_keyFunctionSwitch == nullptr) m_keyFunctionSwitch = FindTabLayout(*this, L"device_key_function_switch");
    DuiLib::CControlUI* menu = FindSubControl(L"keyset_cofig_menu");
    DuiLib::CControlUI* resetButton = FindSubControl(L"reset_allbutton_btn");
    // All four controls are required, even for page types that touch only one, so a layout lacking
    // any of them is left unchanged.
    if (m_functionSwitch == nullptr || m_keyFunctionSwitch == nullptr || menu == nullptr || resetButton == nullptr)
        return m_functionPage;

    DuiLib::CTabLayoutUI& functions = *m_functionSwitch;
    DuiLib::CTabLayoutUI& keyFunctions = *m_keyFunctionSwitch;
    const bool mouse = m_deviceKind == kKindMouse;
    const bool keyboard = m_deviceKind == kKindKeyboard;
    switch (pageType) {
    // Only records the type; tabs and visibility stay as the page before left them.
    case 1:
        break;
    case 2:
        menu->SetVisible(false);
        resetButton->SetVisible(true);
        functions.SelectItem(0);
        keyFunctions.SelectItem(0);
        break;
    case 3:
    case 10:
        functions.SelectItem(1);
        break;
    case 4:
    case 7:
        functions.SelectItem(2);
        break;
    case 5:
        // A keyboard shows this page as key-function tab 2 inside function tab 0; other devices
        // have it as function tab 3.
        if (keyboard && !mouse) {
            menu->SetVisible(false);
            resetButton->SetVisible(false);
            functions.SelectItem(0);
            keyFunctions.SelectItem(2);
        } else {
            functions.SelectItem(3);
        }
        break;
    case 6:
        // Function tab 3 serves this page on a keyboard but page 5 on other devices, which use tab
        // 4 here.
        if (keyboard) {
            menu->SetVisible(false);
            resetButton->SetVisible(false);
            functions.SelectItem(3);
        } else {
            functions.SelectItem(4);
        }
        break;
    // Pages 8 and 9 differ only in the key-function tab, and leave the menu and the reset button
    // as they were.
    case 8:
        functions.SelectItem(0);
        keyFunctions.SelectItem(1);
        break;
    case 9:
        functions.SelectItem(0);
        keyFunctions.SelectItem(2);
        break;
    // Selects the same tabs as page 2 but does not touch the menu or the reset button.
    default:
        functions.SelectItem(0);
        keyFunctions.SelectItem(0);
        break;
    }
    return m_functionPage;
}
