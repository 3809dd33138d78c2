// CLabelUI: a control that draws one text with a font, colour, alignment and padding.
#pragma once

#include "duilib/Core/UIControl.h"

namespace DuiLib {

class UILIB_API CLabelUI : public CControlUI {
public:
    CLabelUI();
    ~CLabelUI() override;

    LPCTSTR GetClass() const override;               // "LabelUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Label"
    UINT GetControlFlags() const override;

    // DT_* flags; default DT_VCENTER | DT_SINGLELINE.
    void SetTextStyle(UINT uStyle);
    UINT GetTextStyle() const;
    void SetTextColor(DWORD dwTextColor);
    DWORD GetTextColor() const;
    void SetDisabledTextColor(DWORD dwTextColor);
    DWORD GetDisabledTextColor() const;
    void SetFont(int index);                         // font id of the paint manager, -1 = default
    int GetFont() const;
    RECT GetTextPadding() const;
    void SetTextPadding(RECT rc);                    // layout units
    bool IsShowHtml();
    void SetShowHtml(bool bShowHtml = true);
    bool IsAutoCalcWidth() const;
    void SetAutoCalcWidth(bool bAutoCalcWidth);

    SIZE EstimateSize(SIZE szAvailable) override;
    void SetText(LPCTSTR pstrText) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;

protected:
    // The text colour of the enabled or disabled state; the manager's default when the label sets none.
    DWORD StateTextColor() const;
    // The item's rectangle less the text padding, and the text drawn in it.
    RECT TextRect() const;
    void DrawPaddedText(HDC hDC, const CDuiString& text, DWORD color);

    DWORD m_dwTextColor;
    DWORD m_dwDisabledTextColor;
    int m_iFont;
    UINT m_uTextStyle;
    RECT m_rcTextPadding;
    bool m_bShowHtml;
    bool m_bAutoCalcWidth;
};

} // namespace DuiLib
