// CColorPaletteUI: picks a colour from a saturation/brightness field and a hue bar.
// Sends "colorchanged" whenever the user changes the colour.
#pragma once

#include "duilib/Core/UIControl.h"

namespace DuiLib {

class UILIB_API CColorPaletteUI : public CControlUI {
public:
    CColorPaletteUI();
    ~CColorPaletteUI() override;

    LPCTSTR GetClass() const override;               // "ColorPaletteUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "ColorPalette"

    DWORD GetSelectColor();                          // 0xFFRRGGBB
    void SetSelectColor(DWORD dwColor);              // no notification

    void SetPalletHeight(int nHeight);               // layout units of the colour field
    int GetPalletHeight() const;
    void SetBarHeight(int nHeight);                  // layout units of the hue bar
    int GetBarHeight() const;
    void SetThumbImage(LPCTSTR pszImage);
    LPCTSTR GetThumbImage() const;

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;

protected:
    void SetFromPoint(POINT pt, bool bBar);
    void RebuildField();

    int m_nPalletHeight;
    int m_nBarHeight;
    int m_nHue;            // 0..359
    int m_nSaturation;     // 0..255
    int m_nBrightness;     // 0..255
    bool m_bDragField;
    bool m_bDragBar;
    CDuiString m_strThumbImage;
    HBITMAP m_hFieldBitmap;
    int m_nFieldHue;
    SIZE m_szField;
};

} // namespace DuiLib
