// Typed views of controls that panels look up by name: null when the control is missing or is not of
// the kind the panel expects (a skin that names the wrong kind of control must not crash the panel).
#pragma once

#include "duilib/UIlib.h"

namespace panel_lookup {

template <typename T>
T* As(DuiLib::CControlUI* control, LPCTSTR interfaceName)
{
    return control != nullptr ? static_cast<T*>(control->GetInterface(interfaceName)) : nullptr;
}

inline DuiLib::CComboUI* AsCombo(DuiLib::CControlUI* c) { return As<DuiLib::CComboUI>(c, _T("Combo")); }
inline DuiLib::COptionUI* AsOption(DuiLib::CControlUI* c) { return As<DuiLib::COptionUI>(c, _T("Option")); }
inline DuiLib::CSliderUI* AsSlider(DuiLib::CControlUI* c) { return As<DuiLib::CSliderUI>(c, _T("Slider")); }
inline DuiLib::CTabLayoutUI* AsTabLayout(DuiLib::CControlUI* c)
{
    return As<DuiLib::CTabLayoutUI>(c, _T("TabLayout"));
}
inline DuiLib::CColorPaletteUI* AsColorPalette(DuiLib::CControlUI* c)
{
    return As<DuiLib::CColorPaletteUI>(c, _T("ColorPalette"));
}

}  // namespace panel_lookup
