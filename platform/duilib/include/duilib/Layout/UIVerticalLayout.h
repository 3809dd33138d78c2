// Stacks children top to bottom; fixed heights first, the rest shared.
#pragma once

#include "duilib/Core/UIContainer.h"

namespace DuiLib {

class UILIB_API CVerticalLayoutUI : public CContainerUI {
public:
    CVerticalLayoutUI();

    LPCTSTR GetClass() const override;               // "VerticalLayoutUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "VerticalLayout"

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

} // namespace DuiLib
