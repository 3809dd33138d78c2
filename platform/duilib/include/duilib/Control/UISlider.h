// CSliderUI: a progress bar with a draggable thumb. Sends "movevaluechanged"
// while dragging and "valuechanged" when the button is released.
#pragma once

#include "duilib/Control/UIProgress.h"

namespace DuiLib {

class UILIB_API CSliderUI : public CProgressUI {
public:
    CSliderUI();

    LPCTSTR GetClass() const override;               // "SliderUI"
    UINT GetControlFlags() const override;
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Slider"

    void SetEnabled(bool bEnable = true) override;

    int GetChangeStep();
    void SetChangeStep(int step);
    void SetThumbSize(SIZE szXY);                    // layout units
    RECT GetThumbRect() const;
    LPCTSTR GetThumbImage() const;
    void SetThumbImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbHotImage() const;
    void SetThumbHotImage(LPCTSTR pStrImage);
    LPCTSTR GetThumbPushedImage() const;
    void SetThumbPushedImage(LPCTSTR pStrImage);
    // Colour of the drawn thumb when no thumb image is set.
    void SetThumbColor(DWORD dwColor);
    DWORD GetThumbColor() const;
    void SetCanSendMove(bool bCanSend);
    bool GetCanSendMove() const;

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    // The fill (fore colour, then fore image) and then the thumb over it: the thumb stays whole at any value.
    void PaintForeImage(HDC hDC) override;

protected:
    RECT GetValueRect() const override;              // the fill: from the start to the thumb's centre
    void PaintThumb(HDC hDC);
    int ValueFromPoint(POINT pt) const;

    SIZE m_szThumb;
    UINT m_uThumbState;
    int m_nStep;
    bool m_bSendMove;
    DWORD m_dwThumbColor;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
    CDuiString m_sThumbPushedImage;
};

} // namespace DuiLib
