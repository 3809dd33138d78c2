// The modal message box: a title, a message (a text key of the language file or ready text) and confirm,
// or confirm and cancel, buttons. At most one box is open at a time.
#pragma once

#include "duilib/UIlib.h"

// Button sets a caller asks for.
enum MsgWndButtons {
    MSGWND_CONFIRM = 0,             // "confirm_btn" only
    MSGWND_CONFIRM_AND_CANCEL = 1,  // "confirm_btn" and "cancel_btn"
};

// What ShowMsgWnd returns.
enum MsgWndResult {
    MSGWND_RESULT_CANCEL = 0,   // "cancel_btn", or the box was closed by another part of the program
    MSGWND_RESULT_CONFIRM = 1,  // "confirm_btn"
    MSGWND_RESULT_CLOSE = 2,    // "closebtn"
};

class CMsgWnd : public DuiLib::WindowImplBase {
public:
    CMsgWnd();
    ~CMsgWnd() override;

    LPCTSTR GetWindowClassName() const override;  // "MsgWnd"
    void OnFinalMessage(HWND hWnd) override;
    void InitWindow() override;
    void OnClick(DuiLib::TNotifyUI& msg) override;
    DuiLib::CDuiString GetSkinFile() override;     // "XML_MSG"
    LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    void SetTitle(LPCTSTR text);
    // resourceText: the text is a key of the current language file.
    void SetMessage(LPCTSTR text, bool resourceText);
    void SetDPI(int dpi);
    void SetButtons(int buttons);
    // Grows the box so that the whole message shows (taller, and wider for a long unbroken path), within
    // the monitor's work area.
    void FitToMessage();
    int GetDPI() const { return m_dpi; }
    DuiLib::CPaintManagerUI* GetManager() { return &m_pm; }

    // The box that is open now, or null (the object behind the process-wide box handle).
    static CMsgWnd* Current();

    DUI_DECLARE_MESSAGE_MAP()

private:
    friend int ShowMsgWnd(HWND, LPCTSTR, LPCTSTR, int, int, int);

    DuiLib::CControlUI* m_pCloseBtn = nullptr;
    DuiLib::CControlUI* m_pMaxBtn = nullptr;
    DuiLib::CControlUI* m_pRestoreBtn = nullptr;
    DuiLib::CControlUI* m_pMinBtn = nullptr;
    DuiLib::CControlUI* m_pMenuBtn = nullptr;
    int m_dpi = 96;
    // Set while ShowMsgWnd runs the box: the call that runs the modal loop frees the object, not the
    // window's end, so a box closed from inside its own loop never runs on freed memory.
    bool m_ownedByCaller = false;
};

// Whether a box that asked confirm or cancel lets its command go on: only the confirm button does. Cancel,
// the box's close button and a box the program closed all mean no.
inline bool GoesOn(int msgWndResult)
{
    return msgWndResult == MSGWND_RESULT_CONFIRM;
}

// Runs the box modally on the calling (UI) thread and returns a MsgWndResult. Title and message may be
// null (the layout's own text stays). A box that is already open is closed first (its caller gets 0).
int ShowMsgWnd(HWND parent, LPCTSTR title, LPCTSTR message, int dpi, int textIsKey, int buttons);

// The window handle of the open box, null when none.
HWND GetMsgWndHandle();
