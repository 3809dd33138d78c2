// CProgressUI: a value between a minimum and a maximum, drawn as a fore colour
// or fore image over the background.
#pragma once

#include "duilib/Control/UILabel.h"

namespace DuiLib {

class UILIB_API CProgressUI : public CLabelUI {
public:
    CProgressUI();

    LPCTSTR GetClass() const override;               // "ProgressUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Progress"

    bool IsShowText();
    void SetShowText(bool bShowText = true);
    bool IsHorizontal();
    void SetHorizontal(bool bHorizontal = true);
    bool IsStretchForeImage();
    void SetStretchForeImage(bool bStretchForeImage = true);
    int GetMinValue() const;
    void SetMinValue(int nMin);
    int GetMaxValue() const;
    void SetMaxValue(int nMax);
    int GetValue() const;
    void SetValue(int nValue);                       // clamped to [min, max]

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintForeColor(HDC hDC) override;
    void PaintForeImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

protected:
    virtual RECT GetValueRect() const;               // the filled part of the control

    bool m_bShowText;
    bool m_bHorizontal;
    bool m_bStretchForeImage;
    int m_nMax;
    int m_nMin;
    int m_nValue;
};

} // namespace DuiLib
