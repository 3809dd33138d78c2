// Shows exactly one child (the selected page) over the whole client area.
#pragma once

#include "duilib/Core/UIContainer.h"

namespace DuiLib {

class UILIB_API CTabLayoutUI : public CContainerUI {
public:
    CTabLayoutUI();

    LPCTSTR GetClass() const override;               // "TabLayoutUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "TabLayout"

    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl, bool bDoNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const;
    // Shows page iIndex; raises "tabselect" when bTriggerEvent and the page changed.
    virtual bool SelectItem(int iIndex, bool bTriggerEvent = true);
    virtual bool SelectItem(CControlUI* pControl, bool bTriggerEvent = true);

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    int m_iCurSel;
};

} // namespace DuiLib
