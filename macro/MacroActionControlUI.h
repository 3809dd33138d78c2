// One row of a macro's action list: the action's name, a down or up icon and its delay. The row keeps its
// action as styled JSON text in its user data, and whether it is the selected row.
#pragma once

#include "duilib/UIlib.h"

class CMacroActionControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl();

    CMacroActionControlUI() = default;
    ~CMacroActionControlUI() override;
    LPCTSTR GetClass() const override;  // "CMacroActionControlUI"

    void SetKeyText(LPCTSTR textKey);
    void SetActionDown(bool down);
    bool IsActionDown() const { return m_down; }
    void SetDelay(int milliseconds);
    DuiLib::CDuiString GetDelayText();
    // The selected look (also the hover look); IsMarkedSelected tells the row the user selected.
    void SetSelected(bool on);
    void MarkSelected(bool selected) { m_markedSelected = selected; }
    bool IsMarkedSelected() const { return m_markedSelected; }

private:
    DuiLib::CLabelUI* Label(DuiLib::CLabelUI*& cache, LPCTSTR name);
    DuiLib::CControlUI* Icon();

    DuiLib::CLabelUI* m_keyText = nullptr;
    DuiLib::CLabelUI* m_delayText = nullptr;
    DuiLib::CControlUI* m_icon = nullptr;
    bool m_down = false;
    bool m_markedSelected = false;
};
