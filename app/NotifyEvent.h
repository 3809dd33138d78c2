// Helpers for the main window's notification handlers: the rows that hold a sender, and a DuiLib event made
// from a notification for handing a control the event the notification stands for.
#pragma once

#include "duilib/UIlib.h"

inline DuiLib::CControlUI* ParentOf(DuiLib::CControlUI* control)
{
    return control != nullptr ? control->GetParent() : nullptr;
}

// A row's tag identifies it to the macro editor.
inline UINT_PTR TagOf(DuiLib::CControlUI* control) { return control != nullptr ? control->GetTag() : 0; }

inline DuiLib::TEventUI EventFromNotify(const DuiLib::TNotifyUI& msg, DuiLib::CControlUI* target, int type)
{
    DuiLib::TEventUI event = {};
    event.Type = type;
    event.pSender = target;
    event.ptMouse = msg.ptMouse;
    event.wKeyState = LOWORD(msg.wParam);
    event.wParam = msg.wParam;
    event.lParam = msg.lParam;
    event.dwTimestamp = ::GetTickCount();
    return event;
}
