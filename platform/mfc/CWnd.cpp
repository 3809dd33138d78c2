/*
 * Routes commands through the chained message maps and wraps window handles. A class's map leads
 * to its base's map until CCmdTarget's empty one ends the chain. FromHandle keeps one shared
 * wrapper per handle under a lock, and GetDlgItem goes through it; a CWnd does not own its window,
 * so destroying or detaching one leaves the window alone.
 */
#include "mfc/CWnd.h"

#include <map>
#include <memory>
#include <mutex>

#include "mfc/CWinApp.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = { { 0, 0, 0, nullptr } };
    static const AFX_MSGMAP map = { nullptr, &entries[0] };
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

bool CCmdTarget::DispatchCommand(UINT code, UINT id)
{
    // The search starts at the most derived map and the first match wins, so a derived entry hides
    // a base entry for the same code and id. Handlers return nothing; being found counts as
    // handled.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry) {
            if (entry->nMessage == WM_COMMAND && entry->nCode == code && entry->nID == id) {
                (this->*(entry->pfn))();
                return true;
            }
        }
    }
    return false;
}

namespace {

// Wrappers handed out by GetDlgItem and FromHandle. Handles of destroyed windows are rarely reused within one
// run of a dialog program, so the wrappers are kept for the program's life.
std::mutex g_wrapperLock;
// The unique_ptr keeps each wrapper at a fixed address while the map grows.
std::map<HWND, std::unique_ptr<CWnd>>& Wrappers()
{
    static auto* wrappers = new std::map<HWND, std::unique_ptr<CWnd>>();
    return *wrappers;
}

}  // namespace

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_wrapperLock);
    auto& wrapper = Wrappers()[hwnd];
    if (!wrapper) {
        // The wrapper is a plain CWnd, even where DDX_Control bound a CEdit or another control
        // class to the same window.
        wrapper = std::make_unique<CWnd>();
        wrapper->m_hWnd = hwnd;
    }
    return wrapper.get();
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

CWnd* CWnd::GetDlgItem(int id) const
{
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

void CWnd::GetWindowText(CString& text) const
{
    int length = ::GetWindowTextLengthW(m_hWnd);
    if (length <= 0) {
        text.Empty();
        return;
    }
    std::wstring buffer(static_cast<size_t>(length) + 1, L'\0');
    int copied = ::GetWindowTextW(m_hWnd, &buffer[0], length + 1);
    // The reported length may exceed the text actually copied, so the buffer is cut to the copied
    // count, which also drops the terminator.
    buffer.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    text = CString(buffer);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE);
    // Adding comes after removing, so a bit in both ends up set: style 5, remove 1, add 2 gives 6.
    // Windows caches frame data, hence the SetWindowPos with SWP_FRAMECHANGED below.
    LONG_PTR changed = (style & ~static_cast<LONG_PTR>(remove)) | static_cast<LONG_PTR>(add);
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, changed);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | flags);
    return TRUE;
}

HICON CWnd::SetIcon(HICON icon, BOOL bigIcon)
{
    // Returns the previous icon; WM_SETICON destroys neither icon, so both stay with the caller.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon)));
}

int CWnd::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type)
{
    return AfxMessageBoxOwned(m_hWnd, text, caption, type);
}
