// Behaviour every secondary window of Kestro shares (settings, about, colour, music-light and update
// windows): Enter and Escape reach the window's ResponseDefaultKeyEvent without being swallowed, and the
// window's message map falls through to WindowImplBase's. The caption buttons, the DPI choice, closing from
// the system menu and the redraw after a language change are the same in every one of them too.
#pragma once

#include "duilib/UIlib.h"

class CSecondaryWnd : public DuiLib::WindowImplBase {
public:
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // 48, 72, 96, 120, 144, 168 and 192 are taken; any other value is logged and becomes 96. The paint
    // manager follows unless the DPI stays the same.
    void SetDPI(int dpi);
    int GetDPI() const { return m_dpi; }
    DuiLib::CPaintManagerUI* GetManager() { return &m_pm; }

    // A derived window's map names this one as its base; it has no entries and chains to WindowImplBase's.
    DUI_DECLARE_MESSAGE_MAP()

protected:
    // Looks up "closebtn", "maxbtn", "restorebtn", "minbtn" and "menubtn" (each may be missing).
    void FindCaptionButtons();
    // Minimise, maximise and restore buttons send the window their system command; true when the sender
    // was one of them.
    bool OnCaptionButtonClick(DuiLib::CControlUI* sender);
    // SC_CLOSE (system menu, Alt+F4) ends the modal run with 0, as the close button does; other commands
    // take their default course, and the maximise and restore buttons follow the window's state.
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    // Every text is drawn again, in the language now loaded.
    void RedrawInNewLanguage();
    // A text key in the current language (any other text comes back unchanged).
    static DuiLib::CDuiString Translate(LPCTSTR textKey);

    DuiLib::CControlUI* m_pCloseBtn = nullptr;
    DuiLib::CControlUI* m_pMaxBtn = nullptr;
    DuiLib::CControlUI* m_pRestoreBtn = nullptr;
    DuiLib::CControlUI* m_pMinBtn = nullptr;
    DuiLib::CControlUI* m_pMenuBtn = nullptr;
    int m_dpi = 96;
};
