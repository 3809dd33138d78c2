/*
 * Provides a control that layouts can create under the class name "Wnd".
 */
#include "panels/WndUI.h"

namespace DuiLib {

CControlUI* CWndUI::CreateControl()
{
    return new CWndUI;
}

LPCTSTR CWndUI::GetClass() const
{
    return _T("Wnd");
}

}  // namespace DuiLib
