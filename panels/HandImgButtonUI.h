// Buttons of the program that draw a picture ("handimage") over their state image: CHandImgButtonUI
// shows it scaled over the button and clicks like a button; CHandImgSelectButtonUI shows a picture that may
// be larger than the button, part by part, and lets the user pan it by dragging.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

// Hover reporting both buttons share: the hot bit, "msenter" / "msleave" and a repaint.
void ReportButtonHover(CControlUI* button, UINT& state, const TEventUI& event);

class CHandImgButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    CHandImgButtonUI() = default;
    ~CHandImgButtonUI() override = default;

    LPCTSTR GetClass() const override;  // "HandImgButton"
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    LPCTSTR GetHandImage() const { return m_handImage; }

private:
    CDuiString m_handImage;
    // Kept from layouts that name them; the button shows no delete badge.
    CDuiString m_deleteNormalImage;
    CDuiString m_deleteHotImage;
};

class CHandImgSelectButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    CHandImgSelectButtonUI() = default;
    ~CHandImgSelectButtonUI() override = default;

    LPCTSTR GetClass() const override;  // "HandImgSelectButton"
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintStatusImage(HDC hDC) override;

    // Loads the picture and shows its top-left part (or the whole picture when it fits the button).
    void SetHandImage(LPCTSTR name);
    LPCTSTR GetHandImage() const { return m_handImage; }
    LPCTSTR GetDrawString() const { return m_drawString; }
    RECT GetSourceWindow() const { return m_source; }

private:
    void Pan(POINT mouse);
    void BuildDrawString();
    int ButtonWidth() const;
    int ButtonHeight() const;

    CDuiString m_handImage;
    CDuiString m_drawString;
    RECT m_source = {0, 0, 0, 0};
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    bool m_dragging = false;
    POINT m_last = {0, 0};
};

}  // namespace DuiLib
