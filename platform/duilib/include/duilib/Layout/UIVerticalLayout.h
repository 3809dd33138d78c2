// Stacks children top to bottom; fixed heights first, the rest shared.
#pragma once

#include "duilib/Core/UIContainer.h"

namespace DuiLib {

class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();

    LPCTSTR GetClass() const override;               // "VerticalLayoutUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "VerticalLayout"
    UINT GetControlFlags() const override;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl = NULL) override;
};

} // namespace DuiLib
