// A horizontal layout that behaves as an option button: clicking selects it (in a group, clearing the other
// members) or toggles it, and it draws the selected images and background over its children's row.
#pragma once

#include "duilib/UIlib.h"

class CHorizontalLayoutOptionUI : public DuiLib::CHorizontalLayoutUI {
public:
    static DuiLib::CControlUI* CreateControl();

    CHorizontalLayoutOptionUI() = default;
    ~CHorizontalLayoutOptionUI() override;

    LPCTSTR GetClass() const override;  // "CHorizontalLayoutOptionUI"
    void SetManager(DuiLib::CPaintManagerUI* pManager, DuiLib::CControlUI* pParent, bool bInit = true) override;
    // With a group: selects; without: toggles. Always with "selectchanged".
    bool Activate() override;
    // Only the layout's own state: its children keep theirs.
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(DuiLib::TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

    // "selectchanged" goes out when notify is set and the layout became selected, or changed while in no group.
    virtual void Selected(bool selected, bool notify);
    bool IsSelected() const { return m_selected; }
    // An empty name leaves the group.
    void SetGroup(LPCTSTR name);
    LPCTSTR GetGroup() const { return m_group; }
    void SetSelectedBkColor(DWORD colour) { m_selectedBkColor = colour; }
    DWORD GetSelectedBkColor() const { return m_selectedBkColor; }

private:
    bool DrawStateImage(HDC hDC, const DuiLib::CDuiString& image);

    DuiLib::CDuiString m_group;
    bool m_selected = false;
    DuiLib::CDuiString m_selectedImage;
    DuiLib::CDuiString m_selectedHotImage;
    DuiLib::CDuiString m_selectedPushedImage;
    DuiLib::CDuiString m_selectedForeImage;
    DuiLib::CDuiString m_selectedDisabledImage;
    DWORD m_selectedBkColor = 0;
};
