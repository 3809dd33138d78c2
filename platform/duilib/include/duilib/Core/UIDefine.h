// Shared constants of the UI layer: event codes, state bits, control flags,
// notification type strings, window messages and the notify-map macros.
#pragma once

#include <windows.h>
#include <tchar.h>

#ifndef UILIB_API
#define UILIB_API
#endif

namespace DuiLib {

// Event codes delivered to CControlUI::DoEvent. The numbers are part of the
// contract: program controls compare against the raw values.
enum EVENTTYPE_UI {
    UIEVENT__FIRST = 1,
    UIEVENT__KEYBEGIN,      // 2
    UIEVENT_KEYDOWN,        // 3
    UIEVENT_KEYUP,          // 4
    UIEVENT_CHAR,           // 5
    UIEVENT_SYSKEY,         // 6
    UIEVENT__KEYEND,        // 7
    UIEVENT__MOUSEBEGIN,    // 8
    UIEVENT_MOUSEMOVE,      // 9
    UIEVENT_MOUSELEAVE,     // 10
    UIEVENT_MOUSEENTER,     // 11
    UIEVENT_MOUSEHOVER,     // 12
    UIEVENT_BUTTONDOWN,     // 13
    UIEVENT_BUTTONUP,       // 14
    UIEVENT_RBUTTONDOWN,    // 15
    UIEVENT_RBUTTONUP,      // 16
    UIEVENT_MBUTTONDOWN,    // 17
    UIEVENT_MBUTTONUP,      // 18
    UIEVENT_DBLCLICK,       // 19
    UIEVENT_CONTEXTMENU,    // 20
    UIEVENT_SCROLLWHEEL,    // 21
    UIEVENT__MOUSEEND,      // 22
    UIEVENT_KILLFOCUS,      // 23
    UIEVENT_SETFOCUS,       // 24
    UIEVENT_WINDOWSIZE,     // 25
    UIEVENT_SETCURSOR,      // 26
    UIEVENT_TIMER,          // 27
    UIEVENT_NOTIFY,         // 28
    UIEVENT_COMMAND,        // 29: raised only by program code (opens a custom in-place edit)
    UIEVENT__LAST,
};

// Control state bits (m_uButtonState).
#define UISTATE_FOCUSED   0x00000001
#define UISTATE_SELECTED  0x00000002
#define UISTATE_DISABLED  0x00000004
#define UISTATE_HOT       0x00000008
#define UISTATE_PUSHED    0x00000010
#define UISTATE_READONLY  0x00000020
#define UISTATE_CAPTURED  0x00000040

// GetControlFlags bits.
#define UIFLAG_TABSTOP    0x00000001
#define UIFLAG_SETCURSOR  0x00000002
#define UIFLAG_WANTRETURN 0x00000004

// FindControl search flags.
#define UIFIND_ALL         0x00000000
#define UIFIND_VISIBLE     0x00000001
#define UIFIND_ENABLED     0x00000002
#define UIFIND_HITTEST     0x00000004
#define UIFIND_UPDATETEST  0x00000008
#define UIFIND_TOP_FIRST   0x00000010
#define UIFIND_ME_FIRST    0x80000000

// Menu alignment flags (CMenuWnd::Init).
enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

// Resource modes of CPaintManagerUI::SetResourceType. Only files on disk are supported.
enum UILIB_RESOURCETYPE {
    UILIB_FILE = 1,
    UILIB_ZIP,
    UILIB_RESOURCE,
    UILIB_ZIPRESOURCE,
};

} // namespace DuiLib

// Notification type strings.
#define DUI_MSGTYPE_MENU             (_T("menu"))
#define DUI_MSGTYPE_LINK             (_T("link"))
#define DUI_MSGTYPE_TIMER            (_T("timer"))
#define DUI_MSGTYPE_CLICK            (_T("click"))
#define DUI_MSGTYPE_DBCLICK          (_T("dbclick"))
#define DUI_MSGTYPE_RETURN           (_T("return"))
#define DUI_MSGTYPE_SCROLL           (_T("scroll"))
#define DUI_MSGTYPE_DROPDOWN         (_T("dropdown"))
#define DUI_MSGTYPE_SETFOCUS         (_T("setfocus"))
#define DUI_MSGTYPE_KILLFOCUS        (_T("killfocus"))
#define DUI_MSGTYPE_ITEMCLICK        (_T("itemclick"))
#define DUI_MSGTYPE_TABSELECT        (_T("tabselect"))
#define DUI_MSGTYPE_ITEMSELECT       (_T("itemselect"))
#define DUI_MSGTYPE_ITEMEXPAND       (_T("itemexpand"))
#define DUI_MSGTYPE_WINDOWINIT       (_T("windowinit"))
#define DUI_MSGTYPE_WINDOWSIZE       (_T("windowsize"))
#define DUI_MSGTYPE_BUTTONDOWN       (_T("buttondown"))
#define DUI_MSGTYPE_MOUSEENTER       (_T("msenter"))
#define DUI_MSGTYPE_MOUSELEAVE       (_T("msleave"))
#define DUI_MSGTYPE_TEXTCHANGED      (_T("textchanged"))
#define DUI_MSGTYPE_HEADERCLICK      (_T("headerclick"))
#define DUI_MSGTYPE_ITEMDBCLICK      (_T("itemdbclick"))
#define DUI_MSGTYPE_SHOWACTIVEX      (_T("showactivex"))
#define DUI_MSGTYPE_ITEMCOLLAPSE     (_T("itemcollapse"))
#define DUI_MSGTYPE_ITEMACTIVATE     (_T("itemactivate"))
#define DUI_MSGTYPE_VALUECHANGED     (_T("valuechanged"))
#define DUI_MSGTYPE_MOVEVALUECHANGED (_T("movevaluechanged"))
#define DUI_MSGTYPE_SELECTCHANGED    (_T("selectchanged"))
#define DUI_MSGTYPE_CHECKCLICK       (_T("checkclick"))
#define DUI_MSGTYPE_COLORCHANGED     (_T("colorchanged"))

// Window messages of the layer.
#ifndef UIMSG_TRAYICON
#define UIMSG_TRAYICON   (WM_USER + 1)      // default tray-icon callback message (0x401)
#endif
#ifndef WM_MENUCLICK
#define WM_MENUCLICK     (WM_USER + 121)    // 0x479; wParam = MenuCmd* the receiver frees with CPaintManagerUI::DeletePtr
#endif

// Reflected notifications sent back to a native child window (edit change, colour requests).
#ifndef OCM__BASE
#define OCM__BASE            (WM_USER + 0x1c00)
#define OCM_COMMAND          (OCM__BASE + WM_COMMAND)
#define OCM_CTLCOLORBTN      (OCM__BASE + WM_CTLCOLORBTN)
#define OCM_CTLCOLOREDIT     (OCM__BASE + WM_CTLCOLOREDIT)
#define OCM_CTLCOLORDLG      (OCM__BASE + WM_CTLCOLORDLG)
#define OCM_CTLCOLORLISTBOX  (OCM__BASE + WM_CTLCOLORLISTBOX)
#define OCM_CTLCOLORMSGBOX   (OCM__BASE + WM_CTLCOLORMSGBOX)
#define OCM_CTLCOLORSCROLLBAR (OCM__BASE + WM_CTLCOLORSCROLLBAR)
#define OCM_CTLCOLORSTATIC   (OCM__BASE + WM_CTLCOLORSTATIC)
#define OCM_DRAWITEM         (OCM__BASE + WM_DRAWITEM)
#define OCM_MEASUREITEM      (OCM__BASE + WM_MEASUREITEM)
#define OCM_NOTIFY           (OCM__BASE + WM_NOTIFY)
#endif

// ---------------------------------------------------------------------------
// Notify message maps (CNotifyPump). A map is a static table of entries
// (type, control name, handler); an empty control name matches any control.
// Each map names its base map, which is searched after it.
// ---------------------------------------------------------------------------
namespace DuiLib {

class CNotifyPump;
struct TNotifyUI;

typedef void (CNotifyPump::*DUI_PMSG)(TNotifyUI& msg);

enum DuiSig {
    DuiSig_end = 0,
    DuiSig_lwl,   // LRESULT (WPARAM, LPARAM) - kept for table compatibility, unused
    DuiSig_vn,    // void (TNotifyUI&)
};

struct DUI_MSGMAP_ENTRY {
    LPCTSTR sMsgType;
    LPCTSTR sCtrlName;
    UINT nSig;
    DUI_PMSG pfn;
};

struct DUI_MSGMAP {
    const DUI_MSGMAP* (*pfnGetBaseMap)();
    const DUI_MSGMAP_ENTRY* lpEntries;
};

} // namespace DuiLib

#define DUI_DECLARE_MESSAGE_MAP()                                          \
private:                                                                   \
    static const DuiLib::DUI_MSGMAP_ENTRY _messageEntries[];               \
protected:                                                                 \
    static const DuiLib::DUI_MSGMAP messageMap;                            \
    static const DuiLib::DUI_MSGMAP* _GetBaseMessageMap();                 \
    virtual const DuiLib::DUI_MSGMAP* GetMessageMap() const;

// Map whose base is another class's map.
#define DUI_BEGIN_MESSAGE_MAP(theClass, baseClass)                          \
    const DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap()               \
        { return &baseClass::messageMap; }                                 \
    const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const              \
        { return &theClass::messageMap; }                                  \
    const DuiLib::DUI_MSGMAP theClass::messageMap =                        \
        { &theClass::_GetBaseMessageMap, &theClass::_messageEntries[0] };  \
    const DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {

// Map without a base (the root of a chain).
#define DUI_BASE_BEGIN_MESSAGE_MAP(theClass)                                \
    const DuiLib::DUI_MSGMAP* theClass::_GetBaseMessageMap()               \
        { return NULL; }                                                   \
    const DuiLib::DUI_MSGMAP* theClass::GetMessageMap() const              \
        { return &theClass::messageMap; }                                  \
    const DuiLib::DUI_MSGMAP theClass::messageMap =                        \
        { &theClass::_GetBaseMessageMap, &theClass::_messageEntries[0] };  \
    const DuiLib::DUI_MSGMAP_ENTRY theClass::_messageEntries[] = {

#define DUI_END_MESSAGE_MAP()                                               \
    { NULL, NULL, DuiLib::DuiSig_end, (DuiLib::DUI_PMSG)0 }                 \
    };

// Handlers are named with their class, as C++ requires for member pointers:
//   DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, CAboutWnd::OnClick)
#define DUI_ON_MSGTYPE(msgtype, memberFxn)                                  \
    { msgtype, _T(""), DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&memberFxn) },

#define DUI_ON_MSGTYPE_CTRNAME(msgtype, ctrname, memberFxn)                 \
    { msgtype, ctrname, DuiLib::DuiSig_vn, static_cast<DuiLib::DUI_PMSG>(&memberFxn) },

#define DUI_ON_CLICK_CTRNAME(ctrname, memberFxn)         DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_CLICK, ctrname, memberFxn)
#define DUI_ON_SELECTCHANGED_CTRNAME(ctrname, memberFxn) DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_SELECTCHANGED, ctrname, memberFxn)
#define DUI_ON_KILLFOCUS_CTRNAME(ctrname, memberFxn)     DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_KILLFOCUS, ctrname, memberFxn)
#define DUI_ON_MENU_CTRNAME(ctrname, memberFxn)          DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_MENU, ctrname, memberFxn)
