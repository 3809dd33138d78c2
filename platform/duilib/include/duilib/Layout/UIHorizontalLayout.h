// Places children left to right; fixed widths first, the rest shared.
#pragma once

#include "duilib/Core/UIContainer.h"

namespace DuiLib {

class UILIB_API CHorizontalLayoutUI : public CContainerUI {
public:
    CHorizontalLayoutUI();

    LPCTSTR GetClass() const override;               // "HorizontalLayoutUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "HorizontalLayout"

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;

    // Background colour used while the layout is disabled (0 = none).
    DWORD GetDisabledBkColor() const { return m_dwDisabledBkColor; }
    void SetDisabledBkColor(DWORD dwColor);
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;

protected:
    DWORD m_dwDisabledBkColor;
};

} // namespace DuiLib
