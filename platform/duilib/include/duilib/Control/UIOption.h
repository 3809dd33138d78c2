// COptionUI: a button with a selected state, optionally in an option group
// (selecting one member clears the others). CCheckBoxUI toggles and also sends "checkclick".
#pragma once

#include "duilib/Control/UIButton.h"

namespace DuiLib {

class UILIB_API COptionUI : public CButtonUI {
public:
    COptionUI();
    ~COptionUI() override;

    LPCTSTR GetClass() const override;               // "OptionUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Option"

    void SetManager(CPaintManagerUI* pManager, CControlUI* pParent, bool bInit = true) override;

    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    // Like a button, and also reports "msenter" / "msleave" (drop-down lists close on them).
    void DoEvent(TEventUI& event) override;

    LPCTSTR GetSelectedImage();
    void SetSelectedImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedHotImage();
    void SetSelectedHotImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedPushedImage();
    void SetSelectedPushedImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedDisabledImage();
    void SetSelectedDisabledImage(LPCTSTR pStrImage);
    LPCTSTR GetSelectedForedImage();
    void SetSelectedForedImage(LPCTSTR pStrImage);

    void SetSelectedTextColor(DWORD dwTextColor);
    DWORD GetSelectedTextColor();
    void SetSelectedBkColor(DWORD dwBkColor);
    DWORD GetSelectBkColor();

    LPCTSTR GetGroup() const;
    void SetGroup(LPCTSTR pStrGroupName = NULL);    // NULL or "" leaves the group
    bool IsSelected() const;
    // Changes the selected state; "selectchanged" is sent only when bTriggerEvent and
    // the state changed (a deselected group member sends nothing).
    virtual void Selected(bool bSelected, bool bTriggerEvent = true);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    bool m_bSelected;
    CDuiString m_sGroupName;
    DWORD m_dwSelectedBkColor;
    DWORD m_dwSelectedTextColor;
    CDuiString m_sSelectedImage;
    CDuiString m_sSelectedHotImage;
    CDuiString m_sSelectedPushedImage;
    CDuiString m_sSelectedDisabledImage;
    CDuiString m_sSelectedForeImage;
};

// Option groups belong to the window. Controls a window holds more than once (a device page, each page's key
// panel or macro editor) keep their choices apart with a group of their owner's own: this names it
// ("group@owner").
CDuiString OptionGroupOf(LPCTSTR group, const void* owner);

class UILIB_API CCheckBoxUI : public COptionUI {
public:
    LPCTSTR GetClass() const override;               // "CheckBoxUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "CheckBox"

    // A user click toggles, then sends "checkclick" (and "selectchanged" through Selected).
    bool Activate() override;
    void SetCheck(bool bCheck, bool bTriggerEvent = true);
    bool GetCheck() const;
};

} // namespace DuiLib
