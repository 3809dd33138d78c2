// A click on a control of a given name, notified to a main window's click handler as its paint manager
// notifies it.
#pragma once

#include "duilib/UIlib.h"

template <class Window>
void ClickByName(Window& window, LPCTSTR name)
{
    DuiLib::CButtonUI button;
    button.SetName(name);
    DuiLib::TNotifyUI click{};
    click.sType = DUI_MSGTYPE_CLICK;
    click.pSender = &button;
    window.OnClickNotify(click);
}
