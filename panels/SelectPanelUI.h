// The container of a device picture's buttons that lets the user select several of them by dragging a
// rectangle over the picture.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CSelectPanelUI : public CVerticalLayoutUI {
public:
    static CControlUI* CreateControl();

    // The picture's key buttons stay as they are while its light buttons change colour at every light
    // frame: the photo and the buttons before the first light button are kept composed.
    CSelectPanelUI() { SetKeepStillChildrenComposed(true); }
    ~CSelectPanelUI() override = default;

    LPCTSTR GetClass() const override;  // "SelectPanel"
    // A drag ends by marking every direct "DeviceKeyButton" child the rectangle touches as band-selected
    // (the others as not selected) and sending "click_select_end".
    void DoEvent(TEventUI& event) override;

    RECT GetSelectionRect() const { return m_selection; }

private:
    void ApplySelection();

    int m_pressed = 0;
    bool m_dragging = false;
    POINT m_start = {0, 0};
    POINT m_current = {0, 0};
    RECT m_selection = {0, 0, 0, 0};
};

}  // namespace DuiLib
