// A list row whose content is the shared layout "ComboEditElementItem.xml" (an edit in a drop-down list).
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CComboEditContainerElementUI : public CListContainerElementUI, public INotifyUI {
public:
    static CControlUI* CreateControl();

    CComboEditContainerElementUI() = default;
    ~CComboEditContainerElementUI() override = default;

    LPCTSTR GetClass() const override;               // "ComboEditContainerElement"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // also "ComboEditContainerElement"
    // Replaces the row's children with the built item layout (an empty row when it cannot be built).
    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    // The row draws no state images of its own: those three are ignored, the rest are container attributes.
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;
    void Notify(TNotifyUI& msg) override;
};

}  // namespace DuiLib
