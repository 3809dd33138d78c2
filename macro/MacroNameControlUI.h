// One row of the macro list: an option layout that carries the row's selection, the macro's name in an
// edit, and the rename and delete buttons. The row's user data is the macro's Guid.
#pragma once

#include "duilib/UIlib.h"

class CHorizontalLayoutOptionUI;

class CMacroNameControlUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl();

    CMacroNameControlUI() = default;
    ~CMacroNameControlUI() override;
    LPCTSTR GetClass() const override;  // "CMacroNameControlUI"

    void SetMacroName(LPCTSTR name);
    DuiLib::CDuiString GetMacroName();
    // Selects or unselects the row, with the selection notification.
    void SetSelected(bool on);
    bool IsSelected();
    DuiLib::CControlUI* GetNameEdit();

private:
    CHorizontalLayoutOptionUI* Option();

    CHorizontalLayoutOptionUI* m_option = nullptr;
    DuiLib::CControlUI* m_nameEdit = nullptr;
};
