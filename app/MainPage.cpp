#include "app/MainPage.h"

using namespace DuiLib;

DUI_BEGIN_MESSAGE_MAP(CMainPage, CNotifyPump)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CMainPage::OnClick)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, CMainPage::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMCLICK, CMainPage::OnItemClick)
DUI_END_MESSAGE_MAP()

// The main window's dispatcher has already acted on these; here they only stop.
void CMainPage::OnClick(TNotifyUI&) {}
void CMainPage::OnSelectChanged(TNotifyUI&) {}
void CMainPage::OnItemClick(TNotifyUI&) {}
