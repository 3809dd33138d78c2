// CButtonUI: a label that reacts to the mouse, shows state images and sends "click".
#pragma once

#include "duilib/Control/UILabel.h"

namespace DuiLib {

class UILIB_API CButtonUI : public CLabelUI {
public:
    CButtonUI();

    LPCTSTR GetClass() const override;               // "ButtonUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Button"
    UINT GetControlFlags() const override;

    // Sends "click" and switches a bound tab layout. False when not visible/enabled.
    bool Activate() override;
    void SetEnabled(bool bEnable = true) override;
    void DoEvent(TEventUI& event) override;

    virtual LPCTSTR GetNormalImage();
    virtual void SetNormalImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetHotImage();
    virtual void SetHotImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetPushedImage();
    virtual void SetPushedImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetFocusedImage();
    virtual void SetFocusedImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetDisabledImage();
    virtual void SetDisabledImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetHotForeImage();
    virtual void SetHotForeImage(LPCTSTR pStrImage);
    virtual LPCTSTR GetPushedForeImage();
    virtual void SetPushedForeImage(LPCTSTR pStrImage);

    void SetHotBkColor(DWORD dwColor);
    DWORD GetHotBkColor() const;
    void SetPushedBkColor(DWORD dwColor);
    DWORD GetPushedBkColor() const;
    void SetHotTextColor(DWORD dwColor);
    DWORD GetHotTextColor() const;
    void SetPushedTextColor(DWORD dwColor);
    DWORD GetPushedTextColor() const;
    void SetFocusedTextColor(DWORD dwColor);
    DWORD GetFocusedTextColor() const;

    // Tab binding: activating the button selects page iIndex of the named tab layout.
    void BindTabIndex(int _BindTabIndex);
    void BindTabLayoutName(LPCTSTR _TabLayoutName);
    void BindTriggerTabSel(int _SetSelectIndex = -1);
    void RemoveBindTabIndex();
    int GetBindTabLayoutIndex();
    LPCTSTR GetBindTabLayoutName();

    // Rich tooltip parts kept for program use (shown as "title\ntext" when set).
    void SetUserToolTitle(LPCTSTR pstrText);
    CDuiString GetUserToolTitle() const;
    void SetUserToolText(LPCTSTR pstrText);
    CDuiString GetUserToolText() const;
    CDuiString GetToolTip() const override;

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    void PaintText(HDC hDC) override;
    void PaintBkColor(HDC hDC) override;
    void PaintStatusImage(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;

protected:
    DWORD m_dwHotBkColor;
    DWORD m_dwPushedBkColor;
    DWORD m_dwHotTextColor;
    DWORD m_dwPushedTextColor;
    DWORD m_dwFocusedTextColor;

    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sHotForeImage;
    CDuiString m_sPushedImage;
    CDuiString m_sPushedForeImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;

    int m_iBindTabIndex;
    CDuiString m_sBindTabLayoutName;
    CDuiString m_sUserToolTitle;
    CDuiString m_sUserToolText;
};

} // namespace DuiLib
