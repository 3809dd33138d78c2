// Registers the macro editor's own control classes with the UI library, for windows that build the editor
// from "MacroControl.xml" without the whole program's registrations.
#pragma once

#include "macro/MacroActionControlUI.h"
#include "macro/MacroControlUI.h"
#include "macro/MacroNameControlUI.h"
#include "panels/CustomEditUI.h"
#include "panels/HorizontalLayoutOptionUI.h"

#include "duilib/UIlib.h"

namespace macrotest {
inline void RegisterMacroEditorControls()
{
    using DuiLib::CControlFactory;
    CControlFactory* factory = CControlFactory::GetInstance();
    factory->RegistControl(_T("CMacroControlUI"), CMacroControlUI::CreateControl);
    factory->RegistControl(_T("CMacroNameControlUI"), CMacroNameControlUI::CreateControl);
    factory->RegistControl(_T("CMacroActionControlUI"), CMacroActionControlUI::CreateControl);
    factory->RegistControl(_T("CHorizontalLayoutOptionUI"), CHorizontalLayoutOptionUI::CreateControl);
    factory->RegistControl(_T("CCustomEditUI"), CCustomEditUI::CreateControl);
}
}  // namespace macrotest
