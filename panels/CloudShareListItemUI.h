// A list row of the shared-profile list: reports activation and its context menu, and shows a thin frame
// while the mouse is over it.
#pragma once

#include "duilib/UIlib.h"

class CCloudShareListItemUI : public DuiLib::CListContainerElementUI {
public:
    static DuiLib::CControlUI* CreateControl();

    CCloudShareListItemUI() = default;
    ~CCloudShareListItemUI() override = default;

    LPCTSTR GetClass() const override;  // "CloudShareListItemUI"
    // Sends "itemactivate" when the row is visible and enabled.
    bool Activate() override;
    void DoEvent(DuiLib::TEventUI& event) override;
    // The row's background, and a 1-pixel frame in the list's hover-frame colour while hot and not selected.
    void DrawItemBk(HDC hDC, const RECT& rcItem) override;
};
