// A DuiLib event made from a notification, for handing a control the event the notification stands for.
#pragma once

#include "duilib/UIlib.h"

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
