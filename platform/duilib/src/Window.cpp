// CNotifyPump (message maps, virtual windows) and CWindowWnd (window ownership, modal loop).
#include "Internal.h"

namespace DuiLib {

using namespace detail;

// ------------------------------------------------------------- notify pump ----

const DUI_MSGMAP_ENTRY CNotifyPump::_messageEntries[] = {
    { NULL, NULL, DuiSig_end, (DUI_PMSG)0 },
};
// This map ends each chain: its base function returns NULL, which stops the walk in LoopDispatch.
const DUI_MSGMAP CNotifyPump::messageMap = { &CNotifyPump::_GetBaseMessageMap, &CNotifyPump::_messageEntries[0] };
const DUI_MSGMAP* CNotifyPump::_GetBaseMessageMap() { return NULL; }
const DUI_MSGMAP* CNotifyPump::GetMessageMap() const { return &CNotifyPump::messageMap; }

CNotifyPump::~CNotifyPump() {}

// A name that is taken is refused and keeps its first object. The map stores a bare pointer, so
// the object must be removed with RemoveVirtualWnd before it is destroyed.
bool CNotifyPump::AddVirtualWnd(CDuiString strName, CNotifyPump* pObject)
{
    if (pObject == NULL || m_VirtualWndMap.Find(strName) != NULL) return false;
    m_VirtualWndMap.Insert(strName, pObject);
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(CDuiString strName)
{
    return m_VirtualWndMap.Remove(strName);
}

// Walks the maps from the one GetMessageMap returns towards the base, so an entry in a derived
// class wins over a base entry. The first match is called and ends the search; true tells
// NotifyPump that the message was consumed.
bool CNotifyPump::LoopDispatch(TNotifyUI& msg)
{
    // Without a sender the name is empty, and entries that ask for a particular control do not
    // match.
    CDuiString senderName = msg.pSender ? msg.pSender->GetName() : CDuiString();
    for (const DUI_MSGMAP* map = GetMessageMap(); map != NULL; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : NULL) {
        for (const DUI_MSGMAP_ENTRY* e = map->lpEntries; e != NULL && e->nSig != DuiSig_end; ++e) {
            if (e->sMsgType == NULL || msg.sType != e->sMsgType) continue;
            // An entry with no control name accepts the message type from any sender.
            if (e->sCtrlName != NULL && e->sCtrlName[0] != 0 && senderName != e->sCtrlName) continue;
            if (e->nSig == DuiSig_vn && e->pfn != NULL) {
                (this->*(e->pfn))(msg);
                return true;
            }
        }
    }
    return false;
}

// A message marked with a virtual window goes to that object's maps first. If the name is unknown
// or no entry there matches, this object's own maps get it.
void CNotifyPump::NotifyPump(TNotifyUI& msg)
{
    if (!msg.sVirtualWnd.IsEmpty()) {
        CNotifyPump* pObject = static_cast<CNotifyPump*>(m_VirtualWndMap.Find(msg.sVirtualWnd));
        if (pObject != NULL && pObject->LoopDispatch(msg)) return;
    }
    LoopDispatch(msg);
}

// ------------------------------------------------------------------ window ----

CWindowWnd::CWindowWnd()
    : m_hWnd(NULL), m_OldWndProc(::DefWindowProcW), m_bSubclassed(false), m_nModalResult(0), m_bModal(false)
{
}

CWindowWnd::~CWindowWnd()
{
    // A window whose object goes away must not keep calling into it.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd)) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        HWND h = m_hWnd;
        // Cleared before DestroyWindow, so nothing reached during destruction can use the handle
        // through this object. With GWLP_USERDATA also zero, __WndProc finds no object and
        // OnFinalMessage is not called on this path.
        m_hWnd = NULL;
        // A subclassed window finds its object through a property instead, so its earlier
        // procedure is put back to keep the destruction messages out of __ControlProc.
        if (m_bSubclassed) ::SetWindowLongPtrW(h, GWLP_WNDPROC, (LONG_PTR)m_OldWndProc);
        ::DestroyWindow(h);
    }
}

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }

// NULL makes Create register a class of its own; a class name makes it derive from that class
// through RegisterSuperclass.
LPCTSTR CWindowWnd::GetSuperClassName() const { return NULL; }
UINT CWindowWnd::GetClassStyle() const { return 0; }

bool CWindowWnd::RegisterWindowClass()
{
    WNDCLASSW wc = {};
    wc.style = GetClassStyle();
    wc.lpfnWndProc = CWindowWnd::__WndProc;
    wc.hInstance = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    // With no brush the system does not erase the background, which is left to the window's own
    // painting.
    wc.hbrBackground = NULL;
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassW(&wc);
    // Creating a second window of the same class finds it registered already, which counts as
    // success; the settings of the first registration stay in force.
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass()
{
    // A class derived from a system class (EDIT): our procedure first, theirs after.
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // System classes are looked up first, then classes registered by the application instance.
    if (!::GetClassInfoExW(NULL, GetSuperClassName(), &wc)) {
        if (!::GetClassInfoExW(CPaintManagerUI::GetInstance(), GetSuperClassName(), &wc)) return false;
    }
    // Taken on each call, even if the derived class already exists, because each object needs the
    // original procedure for its own HandleMessage.
    m_OldWndProc = wc.lpfnWndProc;
    wc.lpfnWndProc = CWindowWnd::__ControlProc;
    wc.hInstance = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    wc.lpszClassName = GetWindowClassName();
    ATOM ret = ::RegisterClassExW(&wc);
    return ret != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu)
{
    return Create(hwndParent, pstrName, dwStyle, dwExStyle, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                  hMenu);
}

// Registers the class on demand, then creates the window. A NULL result means that registration or
// creation failed; the second case is logged.
HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy, HMENU hMenu)
{
    if (GetSuperClassName() != NULL && !RegisterSuperclass()) return NULL;
    if (GetSuperClassName() == NULL && !RegisterWindowClass()) return NULL;
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    GuardThreadAgainstPostedPointerMessages();
    // Passing this as the creation parameter lets the window procedure bind the object at
    // WM_NCCREATE. m_hWnd is therefore valid in WM_CREATE handlers, before this call returns.
    m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, hMenu,
                               inst, this);
    if (m_hWnd == NULL) Log(_T("window \"%s\" could not be created (error %lu)"), GetWindowClassName(), ::GetLastError());
    return m_hWnd;
}

HWND CWindowWnd::CreateDuiWindow(HWND hwndParent, LPCTSTR pstrWindowName, DWORD dwStyle, DWORD dwExStyle)
{
    return Create(hwndParent, pstrWindowName, dwStyle, dwExStyle, 0, 0, 0, 0, NULL);
}

// Takes over an existing window. Its messages then go to __ControlProc, which finds this object
// through the property, and HandleMessage forwards to the saved procedure.
HWND CWindowWnd::Subclass(HWND hWnd)
{
    if (!::IsWindow(hWnd)) return NULL;
    m_OldWndProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)__ControlProc);
    // Replacing the procedure fails for a window of another process, and the object then stays
    // unattached.
    if (m_OldWndProc == NULL) return NULL;
    m_bSubclassed = true;
    m_hWnd = hWnd;
    ::SetPropW(hWnd, L"WndX", (HANDLE)this);
    return m_hWnd;
}

// Does nothing for a window this object created itself. m_hWnd is kept, so the object still refers
// to the window afterwards.
void CWindowWnd::Unsubclass()
{
    if (!::IsWindow(m_hWnd) || !m_bSubclassed) return;
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_OldWndProc);
    m_OldWndProc = ::DefWindowProcW;
    m_bSubclassed = false;
    ::RemovePropW(m_hWnd, L"WndX");
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus)
{
    if (!::IsWindow(m_hWnd)) return;
    ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

namespace {

// What one modal loop keeps while it runs; its window points to it, so the window's close can end the loop's
// hold on the owner before the window goes.
struct ModalLoopState {
    explicit ModalLoopState(HWND owner) : call(owner) {}
    // Stays 0 if the window is destroyed without a WM_CLOSE.
    UINT result = 0;
    CModalCall call;  // the owner stays disabled while it holds (ModalCall.h)
};

}  // namespace

// Shows the window and runs a message loop until it is gone, with the owner disabled meanwhile.
// The return value is the wParam of the WM_CLOSE that ended it, normally the number given to
// Close.
UINT CWindowWnd::ShowModal()
{
    HWND hWnd = m_hWnd;
    if (!::IsWindow(hWnd)) return 0;
    HWND hWndParent = ::GetWindow(hWnd, GW_OWNER);
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    // The result is written here by the window procedure: the object may delete
    // itself when its window is destroyed.
    ModalLoopState loop(hWndParent);
    m_bModal = true;
    ::SetPropW(hWnd, L"DuiModalLoop", (HANDLE)&loop);
    MSG msg = {};
    bool quit = false;
    WPARAM quitCode = 0;
    // The test uses the local handle, since the object and its m_hWnd may no longer exist after a
    // dispatch.
    while (::IsWindow(hWnd)) {
        // False is treated as a quit request whose exit code is in wParam; the code is kept
        // because it may have to be posted again.
        if (!detail::NextLoopMessage(msg)) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    // Needed when no WM_CLOSE came through RecordModalClose. It comes before DestroyWindow, so
    // that activation can return to an enabled owner.
    loop.call.GiveOwnerBack();
    // The property holds the address of a local variable and must be gone before this function
    // returns.
    if (::IsWindow(hWnd)) {
        // A quit request inside the loop closes this window only.
        ::RemovePropW(hWnd, L"DuiModalLoop");
        ::DestroyWindow(hWnd);
    }
    // An owner that is still disabled, for example by another modal call, does not get the focus.
    if (hWndParent && ::IsWindow(hWndParent) && ::IsWindowEnabled(hWndParent)) ::SetFocus(hWndParent);
    // With no living owner the quit request is posted again, so that the loop outside this one
    // ends too. With an owner it is used up here.
    if (quit && (hWndParent == NULL || !::IsWindow(hWndParent))) ::PostQuitMessage((int)quitCode);
    return loop.result;
}

// Posts instead of sending, so it returns before the window closes. The number travels as wParam
// and becomes the result of ShowModal.
void CWindowWnd::Close(UINT nRet)
{
    if (!::IsWindow(m_hWnd)) return;
    PostMessage(WM_CLOSE, (WPARAM)nRet, 0L);
}

void CWindowWnd::CenterWindow()
{
    if (!::IsWindow(m_hWnd)) return;
    RECT rcDlg = { 0 };
    ::GetWindowRect(m_hWnd, &rcDlg);
    RECT rcArea = { 0 };
    RECT rcCenter = { 0 };
    // The owner is preferred, then the parent; with neither, the window is centered on its own
    // monitor.
    HWND hWndCenter = ::GetWindow(m_hWnd, GW_OWNER);
    if (hWndCenter == NULL) hWndCenter = ::GetParent(m_hWnd);
    MONITORINFO mi = { sizeof(mi) };
    ::GetMonitorInfoW(::MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    rcArea = mi.rcWork;
    // A hidden or minimized owner has no useful position, so the monitor's work area takes its
    // place.
    if (hWndCenter == NULL || !::IsWindowVisible(hWndCenter) || ::IsIconic(hWndCenter)) rcCenter = rcArea;
    else ::GetWindowRect(hWndCenter, &rcCenter);
    int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
    // An owner from x 100 to 900 has its middle at 500, so a window 300 wide starts at 350.
    int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
    // Pulls the window back into the work area: with a right edge of 1920, a 300 wide window at
    // 1800 moves to 1620.
    if (x < rcArea.left) x = rcArea.left;
    else if (x + w > rcArea.right) x = rcArea.right - w;
    if (y < rcArea.top) y = rcArea.top;
    else if (y + h > rcArea.bottom) y = rcArea.bottom - h;
    ::SetWindowPos(m_hWnd, NULL, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes)
{
    HINSTANCE inst = CPaintManagerUI::GetInstance() ? CPaintManagerUI::GetInstance() : ::GetModuleHandleW(NULL);
    HICON hIcon = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                      ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    // TRUE sets the large icon and FALSE, below, the small one. Each is loaded in its own size,
    // and one that fails to load leaves the present icon in place.
    if (hIcon) ::SendMessageW(m_hWnd, WM_SETICON, (WPARAM)TRUE, (LPARAM)hIcon);
    hIcon = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    if (hIcon) ::SendMessageW(m_hWnd, WM_SETICON, (WPARAM)FALSE, (LPARAM)hIcon);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

// Sizes the window so that its client area becomes cx by cy; -1 keeps that dimension.
void CWindowWnd::ResizeClient(int cx, int cy)
{
    RECT rc = { 0 };
    if (!::GetClientRect(m_hWnd, &rc)) return;
    // The client rectangle starts at 0,0, so right and bottom are its width and height.
    // AdjustWindowRectEx then moves all four edges outwards by the frame, which is why the final
    // size is taken as a difference.
    if (cx != -1) rc.right = cx;
    if (cy != -1) rc.bottom = cy;
    if (!::AdjustWindowRectEx(&rc, ::GetWindowLongW(m_hWnd, GWL_STYLE),
                              ::GetMenu(m_hWnd) != NULL, ::GetWindowLongW(m_hWnd, GWL_EXSTYLE)))
        return;
    ::SetWindowPos(m_hWnd, NULL, 0, 0, rc.right - rc.left, rc.bottom - rc.top, SWP_NOZORDER | SWP_NOMOVE);
}

// End of the chain for unhandled messages. m_OldWndProc is DefWindowProcW for an own class, the
// system class's procedure for a derived one, or the replaced procedure after Subclass.
// CallWindowProcW is required because the saved value may be a handle rather than a plain function
// address.
LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

// The last call a window procedure makes on the object, which may delete itself here.
void CWindowWnd::OnFinalMessage(HWND hWnd) {}

static void RecordModalClose(HWND hWnd, WPARAM wParam)
{
    ModalLoopState* loop = static_cast<ModalLoopState*>(::GetPropW(hWnd, L"DuiModalLoop"));
    // Windows outside a modal loop carry no such property.
    if (loop == NULL) return;
    // Removing the property right after this makes the first WM_CLOSE decide the result; a later
    // one finds no loop.
    loop->result = (UINT)wParam;
    ::RemovePropW(hWnd, L"DuiModalLoop");
    // The owner is given back before this window goes, so activation returns to it.
    loop->call.GiveOwnerBack();
}

LRESULT CALLBACK CWindowWnd::__WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // NULL until WM_NCCREATE has bound the object, so messages that arrive earlier, such as
    // WM_GETMINMAXINFO, go to DefWindowProcW.
    CWindowWnd* pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (uMsg == WM_NCCREATE) {
        // Only the window's own creation binds its object; a copy sent later from elsewhere must not.
        LPCREATESTRUCT lpcs = reinterpret_cast<LPCREATESTRUCT>(lParam);
        if (pThis == NULL && lpcs != NULL && lpcs->lpCreateParams != NULL) {
            pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
            pThis->m_hWnd = hWnd;
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LPARAM>(pThis));
        }
    } else {
        if (uMsg == WM_NCDESTROY && pThis != NULL) {
            // The default processing runs while the object still exists, and its result is saved
            // because pThis must not be used after OnFinalMessage. WM_NCDESTROY does not reach
            // HandleMessage.
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            ::SetWindowLongPtrW(pThis->m_hWnd, GWLP_USERDATA, 0L);
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            // Cleared first, so that a destructor run from OnFinalMessage does not try to destroy
            // the window again.
            pThis->m_hWnd = NULL;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    // Recorded before the object handles the message, because that handling may destroy both
    // window and object.
    if (uMsg == WM_CLOSE) RecordModalClose(hWnd, wParam);
    // A system dialog enables its owner as it ends, though another modal call may still run over the owner.
    if (uMsg == WM_ENABLE && wParam != FALSE && CModalCall::KeepDisabledUnderCalls(hWnd)) return 0;
    if (pThis != NULL)
        return HandleWithoutThrowing(hWnd, uMsg, wParam, lParam,
                                     [&] { return pThis->HandleMessage(uMsg, wParam, lParam); });
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Counterpart of __WndProc for derived and subclassed controls. The object is kept in a window
// property, since GWLP_USERDATA may already be in use by the control's original code.
LRESULT CALLBACK CWindowWnd::__ControlProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    CWindowWnd* pThis = reinterpret_cast<CWindowWnd*>(::GetPropW(hWnd, L"WndX"));
    if (uMsg == WM_NCCREATE) {
        LPCREATESTRUCT lpcs = reinterpret_cast<LPCREATESTRUCT>(lParam);
        if (pThis == NULL && lpcs != NULL && lpcs->lpCreateParams != NULL) {
            pThis = static_cast<CWindowWnd*>(lpcs->lpCreateParams);
            ::SetPropW(hWnd, L"WndX", (HANDLE)pThis);
            pThis->m_hWnd = hWnd;
        }
    } else {
        if (uMsg == WM_NCDESTROY && pThis != NULL) {
            LRESULT lRes = ::CallWindowProcW(pThis->m_OldWndProc, hWnd, uMsg, wParam, lParam);
            // Unsubclass works on m_hWnd, so it has to run before the handle is cleared.
            if (pThis->m_bSubclassed) pThis->Unsubclass();
            ::RemovePropW(hWnd, L"WndX");
            pThis->m_hWnd = NULL;
            pThis->OnFinalMessage(hWnd);
            return lRes;
        }
    }
    if (pThis != NULL)
        return HandleWithoutThrowing(hWnd, uMsg, wParam, lParam,
                                     [&] { return pThis->HandleMessage(uMsg, wParam, lParam); });
    return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

} // namespace DuiLib
