// The virtual window "mainpage": controls the layout assigns to it have their "click", "selectchanged" and
// "itemclick" notifications end here, after the main window's own dispatcher has seen them.
#pragma once

#include "duilib/UIlib.h"

class CMainPage : public DuiLib::CNotifyPump {
public:
    explicit CMainPage(DuiLib::CPaintManagerUI* owner) : m_owner(owner) {}

    void OnClick(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnItemClick(DuiLib::TNotifyUI& msg);

    DUI_DECLARE_MESSAGE_MAP()

private:
    DuiLib::CPaintManagerUI* m_owner;
};
