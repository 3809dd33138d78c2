// CMainWnd: the notification dispatcher, menu commands and the macro-action menu.
#include "app/MainWnd.h"

#include "app/MacroRecordingModes.h"
#include "app/MenuRecords.h"
#include "app/mousesettings/MouseSettingHandlers.h"
#include "app/NotifyEvent.h"
#include "devices/TolvarenMouseDevice.h"
#include "macro/MacroActionControlUI.h"
#include "link/DebugOutput.h"

using namespace DuiLib;

namespace {

// Mouse buttons of the insert items, in the order the macro editor names them.
enum MacroButton { kLeft, kMiddle, kRight, kForward, kBack };

}  // namespace

LPCTSTR CMainWnd::QueryControlText(LPCTSTR, LPCTSTR)
{
    // Every text comes from the current language file.
    return nullptr;
}

// Each type is matched with its exact case, while control names are compared without regard to
// case. The matching handler runs first and the base class gets the same message afterwards, so a
// handler sees it before the message maps do. Handlers return nothing and cannot stop that second
// step; a type that must not reach the maps needs its own early return here.
void CMainWnd::Notify(TNotifyUI& msg)
{
    // Copied before a handler runs. A message without a sender gets an empty name, so the name
    // tests below simply fail instead of reading through a null pointer.
    const CDuiString senderName = msg.pSender != nullptr ? msg.pSender->GetName() : CDuiString();
    // Timer notifications repeat for as long as a timer runs and would bury the others in the
    // debug output.
    if (msg.sType.CompareNoCase(_T("timer")) != 0) {
        DebugOutput(msg.sType);
        DebugOutput(senderName);
    }

    const CDuiString& type = msg.sType;
    if (type == _T("windowinit")) {
        OnWindowInit();
    } else if (type == _T("windowsize")) {
        OnWindowSize(msg);
    } else if (type == _T("colorchanged")) {
        OnColorChanged(msg);
    } else if (type == _T("click")) {
        OnClickNotify(msg);
    } else if (type == _T("msleave")) {
        // The hover flags are brought up to date first; only then does the name edit's parent hear
        // that the pointer left.
        OnMouseLeaveItem(msg);
        if (senderName.CompareNoCase(_T("macro_name_edit")) == 0)
            ForwardMouseEventToParent(msg, UIEVENT_MOUSELEAVE);
    } else if (type == _T("msenter")) {
        OnMouseEnterItem(msg);
        if (senderName.CompareNoCase(_T("macro_name_edit")) == 0)
            ForwardMouseEventToParent(msg, UIEVENT_MOUSEENTER);
    } else if (type == _T("selectchanged")) {
        OnSelectChanged(msg);
    } else if (type == _T("valuechanged")) {
        OnValueChanged(msg);
    } else if (type == _T("movevaluechanged")) {
        OnMoveValueChanged(msg);
    } else if (type == _T("itemselect")) {
        OnItemSelect(msg);
    } else if (type == _T("itemclick")) {
        OnItemClick(msg);
    } else if (type == _T("textchanged")) {
        OnTextChanged(msg);
    } else if (type == _T("click_wpremove") || type == _T("click_wpedit")) {
        return;  // these never reach the message maps
    } else if (type == _T("click_wpadd") || type == _T("click_wpselect")) {
        // nothing
    } else if (type == _T("killfocus")) {
        OnKillFocusNotify(msg);
    } else if (type == _T("return")) {
        if (senderName.CompareNoCase(_T("macro_delay")) == 0)
            m_pm.SetFocus(nullptr);  // the edit's kill-focus takes the delay
        else if (CTolvarenMouseDevice* mouse = CurrentMousePage())
            mouse_settings::OnReturn(*mouse, msg);
    } else if (type == DUI_MSGTYPE_MENU) {
        ShowMacroActionMenu(msg);
    } else if (type == _T("click_select_end")) {
        OnClickSelectEnd(msg);
    }
    // Reached by unknown types too, and by handled ones once their handler is done.
    WindowImplBase::Notify(msg);
}

// Repeats a child's enter or leave to its parent, so that the parent reacts as if the pointer had
// crossed its own edge. A message without a sender, or a sender without a parent, is dropped.
void CMainWnd::ForwardMouseEventToParent(TNotifyUI& msg, int eventType)
{
    CControlUI* parent = msg.pSender != nullptr ? msg.pSender->GetParent() : nullptr;
    if (parent == nullptr)
        return;
    TEventUI event = EventFromNotify(msg, parent, eventType);
    // Called directly, so the parent has dealt with the event before Notify goes on to the base
    // class.
    parent->Event(event);
}

// Maps the name of a chosen menu item to its command. Each match returns, so at most one command
// runs, and a name that matches nothing is ignored. The recording and insert items do nothing
// while the current device model index is negative; the about and settings items have no such
// condition.
void CMainWnd::OnMenuCommand(const CDuiString& itemName)
{
    // Recording: delay mode 1 measures the pauses, 2 uses a constant delay (the macro panel's custom delay
    // check switches the measured items to it), 3 ignores them.
    auto recordWithPanelDelay = [this](int hookMode, bool disableSaveButtons) {
        if (CurrentDeviceModelIndex() < 0)
            return;
        if (IsCurrentMacroCustomDelayChecked()) {
            // Only redio_previous_record_time with the custom delay checked gets here. Lock 0
            // leaves the device tabs and the profile panel as they are; idle 0 passes true to the
            // key panel's EnableSaveButtons and clears m_keySaveIdle.
            if (disableSaveButtons)
                EnableKeySaveButtons(0, 0);
            StartMacroRecording(kDelayConstant, hookMode);
        } else {
            StartMacroRecording(kDelayMeasured, hookMode);
        }
    };
    // Takes the delay mode as given: the panel's custom delay check has no say in the items that
    // name their own mode.
    auto record = [this](int delayMode, int hookMode) {
        if (CurrentDeviceModelIndex() >= 0)
            StartMacroRecording(delayMode, hookMode);
    };
    auto insert = [this](int button, bool down, bool up) {
        if (CurrentDeviceModelIndex() < 0)
            return;
        // The press goes in before the release, and the macro is saved once after both, so a click
        // is not saved half done.
        if (down)
            InsertMacroButtonAction(button, true);
        if (up)
            InsertMacroButtonAction(button, false);
        SaveCurrentMacro();
    };
    struct ButtonItems {
        LPCTSTR down;
        LPCTSTR up;
        LPCTSTR click;
        int button;
    };
    const ButtonItems buttons[] = {
        {_T("left_down"), _T("left_up"), _T("left_click"), kLeft},
        {_T("middle_down"), _T("middle_up"), _T("middle_click"), kMiddle},
        {_T("right_down"), _T("right_up"), _T("right_click"), kRight},
        {_T("forward_down"), _T("forward_up"), _T("forward_click"), kForward},
        {_T("back_down"), _T("back_up"), _T("back_click"), kBack},
    };

    if (itemName.CompareNoCase(_T("redio_previous_record_time")) == 0)
        return recordWithPanelDelay(kHookInsertBefore, true);
    if (itemName.CompareNoCase(_T("redio_previous_constant_time")) == 0)
        return record(kDelayConstant, kHookInsertBefore);
    if (itemName.CompareNoCase(_T("redio_previous_ignore_time")) == 0)
        return record(kDelayNone, kHookInsertBefore);
    if (itemName.CompareNoCase(_T("redio_later_record_time")) == 0)
        return recordWithPanelDelay(kHookInsertAfter, false);
    if (itemName.CompareNoCase(_T("redio_later_constant_time")) == 0)
        return record(kDelayConstant, kHookInsertAfter);
    if (itemName.CompareNoCase(_T("redio_later_ignore_time")) == 0)
        return record(kDelayNone, kHookInsertAfter);
    // For example, "middle_click" fails the three tests of the left row, then matches the third
    // name of the middle row and calls insert(kMiddle, true, true): a press, a release and one
    // save.
    for (const ButtonItems& items : buttons) {
        if (itemName.CompareNoCase(items.down) == 0)
            return insert(items.button, true, false);
        if (itemName.CompareNoCase(items.up) == 0)
            return insert(items.button, false, true);
        if (itemName.CompareNoCase(items.click) == 0)
            return insert(items.button, true, true);
    }
    if (itemName.CompareNoCase(_T("about_menu")) == 0)
        return OpenAboutWnd();
    if (itemName.CompareNoCase(_T("setwnd_menu")) == 0)
        return OpenSetWnd(1);
    // Replacing an action records no pause, whatever the panel's delay check says.
    if (itemName.CompareNoCase(_T("macro_action_edit")) == 0)
        return record(kDelayNone, kHookReplace);
}

// Opens the menu whose items OnMenuCommand carries out. The row must be selected before the menu
// opens, because the commands carry only an item name and not the action they are meant for.
void CMainWnd::ShowMacroActionMenu(TNotifyUI& msg)
{
    // No menu opens during a recording, so its items cannot start another one or insert actions
    // into the macro meanwhile.
    if (msg.pSender == nullptr || m_macroRecording)
        return;
    // A right click on an action row selects the action the menu's items work on.
    const CDuiString name = msg.pSender->GetName();
    // The action's tag sits on the row control. The layout is its direct child, one step up; a
    // named part lies one level deeper, two steps up. The macro_action list itself opens the menu
    // with the selection unchanged, and any other sender gets no menu.
    if (name.CompareNoCase(_T("MacroActionControlItemLayout")) == 0)
        SelectMacroAction(TagOf(ParentOf(msg.pSender)));
    else if (CMacroActionControlUI::IsPartName(name))
        SelectMacroAction(TagOf(ParentOf(ParentOf(msg.pSender))));
    else if (name.CompareNoCase(_T("macro_action")) != 0)
        return;
    // Deleting null does nothing, so the first call needs no test.
    delete m_pMacroActionMenu;
    m_pMacroActionMenu = new CMenuWnd();
    // Zeroed, so that a failed GetCursorPos puts the menu at the screen's origin instead of at
    // random coordinates.
    POINT cursor = {};
    GetCursorPos(&cursor);
    m_pMacroActionMenu->Init(nullptr, _T("XML\\Menus\\macro_action_menu.xml"), cursor, &m_pm, nullptr,
                             eMenuAlignment_Left | eMenuAlignment_Top);
    // Has to follow Init, which loads the menu from its XML.
    MenuRecords::StampMenu(m_pMacroActionMenu);
}
