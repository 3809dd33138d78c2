/*
 * Creates the button and stores its "redioimage" value, the name matched without regard to case;
 * other attributes go on to CButtonUI.
 */
#include "panels/RedioMacroButtonUI.h"

namespace DuiLib {

CControlUI* CRedioMacroButtonUI::CreateControl()
{
    return new CRedioMacroButtonUI;
}

LPCTSTR CRedioMacroButtonUI::GetClass() const
{
    return _T("RedioMacroButton");
}

void CRedioMacroButtonUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue)
{
    if (_tcsicmp(pstrName, _T("redioimage")) == 0) m_redioImage = pstrValue;
    else CButtonUI::SetAttribute(pstrName, pstrValue);
}

}  // namespace DuiLib
