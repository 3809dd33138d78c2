// CEditUI: a single-line text field. While it is edited a native EDIT window
// (CEditWnd) sits over it; the text is copied back as it changes.
#pragma once

#include "duilib/Control/UILabel.h"
#include <climits>

namespace DuiLib {

class CEditWnd;

class UILIB_API CEditUI : public CLabelUI {
    friend class CEditWnd;
public:
    CEditUI();
    ~CEditUI() override;

    LPCTSTR GetClass() const override;               // "EditUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "Edit"
    UINT GetControlFlags() const override;
    HWND GetNativeWindow() const override;

    void SetEnabled(bool bEnable = true) override;
    void SetText(LPCTSTR pstrText) override;
    void SetMaxChar(UINT uMax);
    UINT GetMaxChar();
    void SetReadOnly(bool bReadOnly);
    bool IsReadOnly() const;
    void SetPasswordMode(bool bPasswordMode);
    bool IsPasswordMode() const;
    void SetPasswordChar(TCHAR cPasswordChar);
    TCHAR GetPasswordChar() const;

    // Digits only; typed values are clamped to [min, max] as they are entered.
    // INT_MIN / INT_MAX mean "no minimum" / "no maximum".
    void SetNumberOnly(bool bNumberOnly);
    bool IsNumberOnly() const;
    void SetMinNumber(int iMin);
    int GetMinNumber() const;
    void SetMaxNumber(int iMax);
    int GetMaxNumber() const;
    // Applies number-only clamping to a text; returns true when it changed it.
    bool ClampNumberText(CDuiString& sText) const;

    int GetWindowStyls() const;                      // extra ES_* / WS_* styles of the native edit
    void SetWindowStyls(int nStyle);

    LPCTSTR GetNormalImage();
    void SetNormalImage(LPCTSTR pStrImage);
    LPCTSTR GetHotImage();
    void SetHotImage(LPCTSTR pStrImage);
    LPCTSTR GetFocusedImage();
    void SetFocusedImage(LPCTSTR pStrImage);
    LPCTSTR GetDisabledImage();
    void SetDisabledImage(LPCTSTR pStrImage);
    void SetNativeEditBkColor(DWORD dwBkColor);      // 0xFFFFFFFF = system colours
    DWORD GetNativeEditBkColor() const;
    void SetNativeEditTextColor(LPCTSTR pStrColor);
    void SetNativeEditTextColor(DWORD dwColor);
    DWORD GetNativeEditTextColor() const;

    // Selection of the open native edit (also kept for the next opening).
    void SetSel(long nStartChar, long nEndChar);
    void SetSelAll();
    void SetReplaceSel(LPCTSTR lpszReplace);

    // Placeholder drawn while the text is empty.
    void SetTipValue(LPCTSTR pStrTipValue);
    LPCTSTR GetTipValue();
    void SetTipValueColor(LPCTSTR pStrColor);
    void SetTipValueColor(DWORD dwColor);
    DWORD GetTipValueColor();

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;
    void Move(SIZE szOffset, bool bNeedInvalidate = true) override;
    void SetVisible(bool bVisible = true) override;
    void SetInternVisible(bool bVisible = true) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    void PaintStatusImage(HDC hDC) override;
    void PaintText(HDC hDC) override;

    // Opens the native edit (no-op when already open or when disabled/read-only).
    void OpenNativeEdit();
    void CloseNativeEdit();
    // Where a native edit sits over this control: the text area less padding, one font line high and
    // centred, clipped by every ancestor (empty when an ancestor is hidden).
    RECT CalcNativeEditPos() const;

protected:
    // An open native edit follows the control after a move or a new position.
    void PlaceNativeEdit();

    CEditWnd* m_pWindow;
    UINT m_uMaxChar;
    bool m_bReadOnly;
    bool m_bPasswordMode;
    bool m_bNumberOnly;
    int m_iMinNumber;
    int m_iMaxNumber;
    TCHAR m_cPasswordChar;
    int m_iWindowStyls;
    long m_nSelStart;
    long m_nSelEnd;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sFocusedImage;
    CDuiString m_sDisabledImage;
    CDuiString m_sTipValue;
    DWORD m_dwTipValueColor;
    DWORD m_dwEditbkColor;
    DWORD m_dwEditTextColor;
};

} // namespace DuiLib
