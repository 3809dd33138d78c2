// CPaintManagerUI: window messages -> control events, painting, focus, timers,
// notifications and the per-window resources (fonts, images, styles, groups).
#include "ManagerImpl.h"
#include "PaintSupport.h"
#include <algorithm>
#include <cwctype>
#include <unordered_map>

namespace DuiLib {

using namespace detail;

// Passed to GetModuleFileNameW in GetInstancePath; while it is NULL, Windows answers with the path
// of the running program's exe.
static HINSTANCE g_hInstance = NULL;
// Empty means that no folder was set here, and GetCurrentPath then asks Windows for the process's
// working folder.
static CDuiString g_currentPath;
// Either empty or ending in a slash or backslash, which SetResourcePath sees to, so a file name
// can be appended directly. ImageKey also uses it as part of its lookup text.
static CDuiString g_resourcePath;
static int g_resourceType = UILIB_FILE;

SharedResources& SharedResources::Get()
{
    // A function-local static is built on the first call, so the shared tables can be used while
    // other static objects are still being constructed.
    static SharedResources res;
    return res;
}

// Gives the spelling used as key for images and default attribute lists, so "Btn.PNG" and
// "btn.png" meet in one entry. NULL becomes an empty string.
static std::wstring Lower(LPCTSTR s)
{
    std::wstring r(s ? s : L"");
    for (auto& c : r) c = (wchar_t)towlower(c);
    return r;
}

// ------------------------------------------------------------ names ----

void NameIndex::Add(const std::wstring& name, CControlUI* control)
{
    // The two maps of a name mirror each other: ages leads from control to number, byAge from
    // number to control. A control that already holds the name keeps its old number, because
    // emplace fails and byAge is left alone. Example: A gets 0 and B gets 1; if A is removed and
    // added again it gets 2, behind B.
    Holders& holders = m_names[name];
    if (holders.ages.emplace(control, m_nextAge).second) holders.byAge.emplace(m_nextAge++, control);
}

void NameIndex::Remove(const std::wstring& name, CControlUI* control)
{
    // The number found in ages is needed to erase the matching byAge entry, so byAge goes first.
    // The whole name is dropped with its last holder. An unknown name or a control that does not
    // hold it changes nothing.
    auto it = m_names.find(name);
    if (it == m_names.end()) return;
    Holders& holders = it->second;
    auto held = holders.ages.find(control);
    if (held == holders.ages.end()) return;
    holders.byAge.erase(held->second);
    holders.ages.erase(held);
    if (holders.ages.empty()) m_names.erase(it);
}

CControlUI* NameIndex::First(const std::wstring& name) const
{
    // Uses find and not operator[], which would add an empty entry for each name asked in vain.
    auto it = m_names.find(name);
    return it == m_names.end() || it->second.byAge.empty() ? NULL : it->second.byAge.begin()->second;
}

void CPaintManagerUI::Impl::RegisterName(CControlUI* pControl)
{
    CDuiString name = pControl->GetName();
    // Controls without a name stay out of the index, so an empty name can't be looked up through
    // it.
    if (name.IsEmpty()) return;
    names.Add(name.str(), pControl);
}

void CPaintManagerUI::Impl::UnregisterName(CControlUI* pControl, LPCTSTR oldName)
{
    // A caller that renames a control can pass the old name, since GetName may already give the
    // new one. With NULL the control's present name is used, so the control must still be able to
    // answer GetName.
    CDuiString name = oldName ? CDuiString(oldName) : pControl->GetName();
    if (name.IsEmpty()) return;
    names.Remove(name.str(), pControl);
}

// ------------------------------------------------------ process-wide ----

CPaintManagerUI::CPaintManagerUI()
    : m_pImpl(new Impl), m_hWndPaint(NULL), m_hDcPaint(NULL), m_hwndTooltip(NULL), m_pRoot(NULL),
      m_pFocus(NULL), m_pEventHover(NULL), m_pEventClick(NULL), m_pEventKey(NULL), m_bUpdateNeeded(false),
      m_bFirstLayout(true), m_bMouseTracking(false), m_bMouseCapture(false), m_bLayered(false),
      m_bNoActivate(false), m_nOpacity(255), m_dwDefaultDisabledColor(0xFF808080),
      m_dwDefaultFontColor(0xFFE6E6E6), m_dwDefaultLinkFontColor(0xFF3FA7FF), m_dwDefaultSelectedBkColor(0xFF2B5FA8)
{
    // Notifications copy this point into ptMouse, so those sent before a mouse position is stored
    // carry (-1, -1), a point outside the client area.
    m_ptLastMousePos.x = m_ptLastMousePos.y = -1;
    CRenderEngine::StartupGdiplus();
}

CPaintManagerUI::~CPaintManagerUI()
{
    // Delete the tree first: controls unregister themselves from this manager.
    CControlUI* root = m_pRoot;
    // Cleared before the delete, so that lookups made by controls while the tree is being torn
    // down find no root and don't walk half-destroyed controls.
    m_pRoot = NULL;
    delete root;
    // These controls have left the tree and wait for a cleanup message that this window will no
    // longer handle, so they are deleted here.
    for (CControlUI* p : m_pImpl->delayedCleanup) delete p;
    m_pImpl->delayedCleanup.clear();
    // Empties the table of numbered fonts. The default font is kept outside that table and is
    // deleted separately below.
    RemoveAllFonts(false);
    if (m_pImpl->fonts.hasDefault) {
        ::DeleteObject(m_pImpl->fonts.defaultFont.hFont);
    }
    RemoveAllImages(false);
    RemoveAllOptionGroups();
    if (m_hwndTooltip) ::DestroyWindow(m_hwndTooltip);
    if (m_hDcPaint) {
        // GDI does not delete a bitmap that is still selected into a DC, so the original one goes
        // back in before the DC and the back buffer are released.
        if (m_pImpl->hOldBackBitmap) ::SelectObject(m_hDcPaint, m_pImpl->hOldBackBitmap);
        ::DeleteDC(m_hDcPaint);
    }
    if (m_pImpl->hBackBitmap) ::DeleteObject(m_pImpl->hBackBitmap);
    DropInvalidateBatch(this);
    AllManagers().Remove(AllManagers().Find(this));
    // Goes last: the steps above, and the controls' own unregistering, still reach into the tables
    // it holds.
    delete m_pImpl;
}

HINSTANCE CPaintManagerUI::GetInstance() { return g_hInstance; }

void CPaintManagerUI::SetInstance(HINSTANCE hInst)
{
    g_hInstance = hInst;
    ForgetKeptDrawings();  // image names may lead to the new program folder
    CRenderEngine::StartupGdiplus();
}

CDuiString CPaintManagerUI::GetInstancePath()
{
    // One character longer than the size given to Windows and filled with zeros, so the text is
    // terminated even if the path is cut off.
    wchar_t path[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(g_hInstance, path, MAX_PATH);
    // Cuts behind the last backslash and keeps it: "C:\App\demo.exe" gives "C:\App\". If the call
    // fails the buffer stays empty and an empty path is returned.
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash) slash[1] = 0;
    return CDuiString(path);
}

CDuiString CPaintManagerUI::GetCurrentPath()
{
    if (!g_currentPath.IsEmpty()) return g_currentPath;
    wchar_t path[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryW(MAX_PATH, path);
    return CDuiString(path);
}

const CDuiString& CPaintManagerUI::GetResourcePath() { return g_resourcePath; }

void CPaintManagerUI::SetCurrentPath(LPCTSTR pStrPath)
{
    // Kept in addition to changing the process's working folder below, so GetCurrentPath goes on
    // giving this folder even if other code changes the working folder later.
    g_currentPath = pStrPath;
    ForgetKeptDrawings();  // image names may lead to the new working folder
    ::SetCurrentDirectoryW(pStrPath);
}

void CPaintManagerUI::SetResourcePath(LPCTSTR pStrPath)
{
    g_resourcePath = pStrPath;
    ForgetKeptDrawings();  // image names lead to the new skin folder
    // An empty path must stay empty: there is no last character to look at, and a lone backslash
    // would mean the root of the drive.
    if (g_resourcePath.IsEmpty()) return;
    TCHAR last = g_resourcePath[g_resourcePath.GetLength() - 1];
    // Example: "D:\skin" becomes "D:\skin\", while "D:\skin/" is left as it is.
    if (last != _T('\\') && last != _T('/')) g_resourcePath += _T('\\');
}

void CPaintManagerUI::SetResourceType(int nType)
{
    // Any other type is logged and otherwise ignored, so GetResourceType goes on reporting
    // UILIB_FILE.
    if (nType != UILIB_FILE) Log(_T("resource type %d is not supported; skin files are read from disk"), nType);
    g_resourceType = UILIB_FILE;
}

int CPaintManagerUI::GetResourceType() { return g_resourceType; }

void CPaintManagerUI::MessageLoop()
{
    MSG msg = {};
    while (detail::NextLoopMessage(msg)) {
        // The unqualified call is this class's own function, the ones with :: are Win32. A message
        // taken by a manager is not dispatched, so its window procedure doesn't see it.
        if (!TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

bool CPaintManagerUI::TranslateMessage(const LPMSG pMsg)
{
    // Offer the message to the manager of the window it is for (or of an ancestor).
    CStdPtrArray managers = AllManagers();
    for (int i = 0; i < managers.GetSize(); ++i) {
        CPaintManagerUI* pm = static_cast<CPaintManagerUI*>(managers[i]);
        // The loop walks a copy of the list, so an entry is looked up in the live list before the
        // pointer is used.
        if (AllManagers().Find(pm) < 0) continue;
        HWND hWnd = pm->GetPaintWindow();
        // Messages posted to the thread have no window and so belong to no manager.
        if (hWnd == NULL || pMsg->hwnd == NULL) continue;
        if (pMsg->hwnd != hWnd && !::IsChild(hWnd, pMsg->hwnd)) continue;
        if (pm->TranslateAccelerator(pMsg)) return true;
        LRESULT lRes = 0;
        if (pm->PreMessageHandler(pMsg->message, pMsg->wParam, pMsg->lParam, lRes)) return true;
        // The search ends at the first manager whose window matches, even if it did not want the
        // message. With nested managed windows the one standing earlier in the list is asked and
        // the other is not.
        return false;
    }
    return false;
}

void CPaintManagerUI::Term()
{
    auto& shared = SharedResources::Get();
    for (auto& kv : shared.images) CRenderEngine::FreeImage(kv.second);
    // Emptied after freeing, so a later lookup misses and doesn't hand out a pointer to a released
    // image.
    shared.images.clear();
    for (auto& kv : shared.fonts.fonts) {
        ::DeleteObject(kv.second->hFont);
        delete kv.second;
    }
    shared.fonts.fonts.clear();
}

void CPaintManagerUI::SetAllDPI(int iDPI)
{
    // SetDPI can resize a window and so run its window procedure. Walking a copy keeps the loop's
    // index steady if the live list changes meanwhile.
    CStdPtrArray managers = AllManagers();
    for (int i = 0; i < managers.GetSize(); ++i)
        static_cast<CPaintManagerUI*>(managers[i])->SetDPI(iDPI);
}

void CPaintManagerUI::DeletePtr(void* ptr)
{
    // Records handed to other windows (MenuCmd) are allocated with malloc.
    free(ptr);
}

CPaintManagerUI* CPaintManagerUI::GetPaintManager(LPCTSTR pstrName)
{
    if (pstrName == NULL) return NULL;
    CStdPtrArray& managers = AllManagers();
    for (int i = 0; i < managers.GetSize(); ++i) {
        CPaintManagerUI* pm = static_cast<CPaintManagerUI*>(managers[i]);
        // If several windows carry the same name, the one with the lowest place in the list is
        // returned.
        if (pm->m_sName == pstrName) return pm;
    }
    return NULL;
}

CStdPtrArray* CPaintManagerUI::GetPaintManagers() { return &AllManagers(); }

// ---------------------------------------------------------------- window ----

void CPaintManagerUI::Init(HWND hWnd, LPCTSTR pstrName)
{
    m_hWndPaint = hWnd;
    m_sName = pstrName;
    // A second Init with another window changes the handle and the name but keeps the memory DC
    // and the place in the list, so neither is created twice.
    if (m_hDcPaint == NULL) m_hDcPaint = ::CreateCompatibleDC(NULL);
    if (AllManagers().Find(this) < 0) AllManagers().Add(this);
}

void CPaintManagerUI::NeedUpdate()
{
    // Only asks for a WM_PAINT: the layout pass there invalidates whatever moved,
    // so a small change does not repaint the whole window.
    m_bUpdateNeeded = true;
    // Building a layout sets hundreds of sizes, each asking for a layout: an open batch asks once at its end.
    if (AddLayoutRequestToInvalidateBatch(this)) return;
    // Windows sends WM_PAINT while the update region is not empty, so one pixel is enough to reach
    // PaintTo, which sees the flag and runs the layout.
    RECT one = { 0, 0, 1, 1 };
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, &one, FALSE);
}

void CPaintManagerUI::Invalidate()
{
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, NULL, FALSE);
}

void CPaintManagerUI::Invalidate(RECT& rcItem)
{
    // The caller's own rectangle is changed, which is why it is passed by reference. Example: {
    // -20, 5, -4, 30 } gets left 0, then right is raised from -4 to 0; it is now empty and nothing
    // is invalidated.
    if (rcItem.left < 0) rcItem.left = 0;
    if (rcItem.top < 0) rcItem.top = 0;
    if (rcItem.right < rcItem.left) rcItem.right = rcItem.left;
    if (rcItem.bottom < rcItem.top) rcItem.bottom = rcItem.top;
    if (m_hWndPaint == NULL || ::IsRectEmpty(&rcItem)) return;
    // While a batch is open the rectangle is collected there, and no call to Windows is made for
    // it here.
    if (AddToInvalidateBatch(this, rcItem)) return;
    if (WindowShown(m_hWndPaint)) ::InvalidateRect(m_hWndPaint, &rcItem, FALSE);
}

SIZE CPaintManagerUI::GetClientSize() const
{
    // Without a window the size is 0 by 0.
    RECT rc = { 0, 0, 0, 0 };
    if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
    SIZE sz = { rc.right - rc.left, rc.bottom - rc.top };
    return sz;
}

// The window measures are stored unscaled and scaled on each read. A change of DPI therefore needs
// no update of the stored values, and setters must be given unscaled numbers.
SIZE CPaintManagerUI::GetInitSize() { return m_dpi.Scale(m_pImpl->szInitWindowSize); }

void CPaintManagerUI::SetInitSize(int cx, int cy)
{
    m_pImpl->szInitWindowSize.cx = cx;
    m_pImpl->szInitWindowSize.cy = cy;
    // The window is resized only as long as no root is attached. Later calls store the size and
    // leave the window as the user may have set it.
    if (m_pRoot == NULL && m_hWndPaint != NULL && cx > 0 && cy > 0) {
        SIZE sz = GetInitSize();
        ::SetWindowPos(m_hWndPaint, NULL, 0, 0, sz.cx, sz.cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

RECT& CPaintManagerUI::GetSizeBox()
{
    // The scaled result goes into a field of its own; writing it back to rcSizeBox would scale it
    // again on the next call. The returned reference is refilled on each call, so changes made
    // through it are lost; use SetSizeBox for those.
    m_pImpl->rcScaledSizeBox = m_dpi.Scale(m_pImpl->rcSizeBox);
    return m_pImpl->rcScaledSizeBox;
}

void CPaintManagerUI::SetSizeBox(RECT& rcSizeBox) { m_pImpl->rcSizeBox = rcSizeBox; }

RECT& CPaintManagerUI::GetCaptionRect()
{
    // Works as in GetSizeBox: the reference leads to a scaled copy that the next call overwrites.
    m_pImpl->rcScaledCaption = m_dpi.Scale(m_pImpl->rcCaption);
    return m_pImpl->rcScaledCaption;
}

void CPaintManagerUI::SetCaptionRect(RECT& rcCaption) { m_pImpl->rcCaption = rcCaption; }

SIZE CPaintManagerUI::GetRoundCorner() const { return m_dpi.Scale(m_pImpl->szRoundCorner); }

void CPaintManagerUI::SetRoundCorner(int cx, int cy)
{
    m_pImpl->szRoundCorner.cx = cx;
    m_pImpl->szRoundCorner.cy = cy;
}

SIZE CPaintManagerUI::GetMinInfo() const { return m_dpi.Scale(m_pImpl->szMinWindow); }

void CPaintManagerUI::SetMinInfo(int cx, int cy)
{
    m_pImpl->szMinWindow.cx = cx;
    m_pImpl->szMinWindow.cy = cy;
}

SIZE CPaintManagerUI::GetMaxInfo() const { return m_dpi.Scale(m_pImpl->szMaxWindow); }

void CPaintManagerUI::SetMaxInfo(int cx, int cy)
{
    m_pImpl->szMaxWindow.cx = cx;
    m_pImpl->szMaxWindow.cy = cy;
}

void CPaintManagerUI::SetOpacity(BYTE nOpacity)
{
    m_nOpacity = nOpacity;
    if (m_hWndPaint == NULL) return;
    LONG ex = ::GetWindowLongW(m_hWndPaint, GWL_EXSTYLE);
    // The layered style must be on the window before SetLayeredWindowAttributes, which fails
    // without it. At 255 the window is fully opaque and the style is taken off again.
    if (nOpacity < 255) {
        ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        ::SetLayeredWindowAttributes(m_hWndPaint, 0, nOpacity, LWA_ALPHA);
    } else if (ex & WS_EX_LAYERED) {
        ::SetWindowLongW(m_hWndPaint, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    }
}

// ------------------------------------------------------------------ DPI ----

void CPaintManagerUI::SetDPI(int iDPI)
{
    if (iDPI <= 0) return;
    // The scale is read before and after the change, so setting the same DPI again neither
    // rebuilds fonts nor resizes the window.
    int oldScale = (int)m_dpi.GetScale();
    m_dpi.SetScale(iDPI);
    int newScale = (int)m_dpi.GetScale();
    if (oldScale == newScale) return;
    ResetDPIAssets();
    // A maximized window takes its size from the monitor, so it keeps it and only its contents are
    // laid out anew.
    if (m_hWndPaint && ::IsWindow(m_hWndPaint) && !::IsZoomed(m_hWndPaint)) {
        RECT rc;
        ::GetWindowRect(m_hWndPaint, &rc);
        // The whole window, frame included, grows in proportion: 800 wide going from scale 100 to
        // 150 gives 800 * 150 / 100 = 1200. MulDiv works with a 64-bit product and rounds to the
        // nearest number.
        int cx = MulDiv(rc.right - rc.left, newScale, oldScale);
        int cy = MulDiv(rc.bottom - rc.top, newScale, oldScale);
        ::SetWindowPos(m_hWndPaint, NULL, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    if (m_pRoot) m_pRoot->NeedUpdate();
    NeedUpdate();
}

// Creates the font again from the stored name, size and style. The TFontInfo keeps its address but
// hFont changes, so callers should hold the id or the TFontInfo and not the handle. hFont must be
// NULL or a live font on entry, because it is deleted first.
static void RebuildFont(TFontInfo* fi, const CDPI& dpi)
{
    if (fi == NULL) return;
    if (fi->hFont) {
        ::DeleteObject(fi->hFont);
    }
    LOGFONTW lf = {};
    // LOGFONTW was zeroed and one place is left free, so a name cut to LF_FACESIZE - 1 characters
    // is still terminated.
    wcsncpy(lf.lfFaceName, fi->sFontName.GetData(), LF_FACESIZE - 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks for the height of the characters themselves; a positive one would
    // include the internal leading and give a smaller font.
    lf.lfHeight = -dpi.Scale(fi->iSize);
    lf.lfWeight = fi->bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = fi->bUnderline;
    lf.lfItalic = fi->bItalic;
    lf.lfQuality = ANTIALIASED_QUALITY;
    fi->hFont = ::CreateFontIndirectW(&lf);
    // Text metrics are those of the font selected into a DC, so a temporary one is used. The old
    // font goes back before the DC is deleted, which leaves the new font free to be deleted later.
    HDC hdc = ::CreateCompatibleDC(NULL);
    HFONT old = (HFONT)::SelectObject(hdc, fi->hFont);
    ::GetTextMetricsW(hdc, &fi->tm);
    ::SelectObject(hdc, old);
    ::DeleteDC(hdc);
}

void CPaintManagerUI::ResetDPIAssets()
{
    for (auto& kv : m_pImpl->fonts.fonts) RebuildFont(kv.second, m_dpi);
    if (m_pImpl->fonts.hasDefault) RebuildFont(&m_pImpl->fonts.defaultFont, m_dpi);
    // The shared fonts exist once for the process, so rebuilding them here replaces the handles
    // for the other managers as well.
    auto& shared = SharedResources::Get().fonts;
    for (auto& kv : shared.fonts) RebuildFont(kv.second, m_dpi);
    if (shared.hasDefault) RebuildFont(&shared.defaultFont, m_dpi);
    if (m_pRoot) m_pRoot->NeedUpdate();
    Invalidate();
}

// ---------------------------------------------------- colours and fonts ----

void CPaintManagerUI::SetDefaultDisabledColor(DWORD dwColor, bool) { m_dwDefaultDisabledColor = dwColor; }
void CPaintManagerUI::SetDefaultFontColor(DWORD dwColor, bool) { m_dwDefaultFontColor = dwColor; }
void CPaintManagerUI::SetDefaultLinkFontColor(DWORD dwColor, bool) { m_dwDefaultLinkFontColor = dwColor; }
void CPaintManagerUI::SetDefaultSelectedBkColor(DWORD dwColor, bool) { m_dwDefaultSelectedBkColor = dwColor; }

TFontInfo* CPaintManagerUI::GetDefaultFontInfo()
{
    // The manager's own default comes first, then the shared one. If neither exists one is built
    // on this first request and marked as the manager's own, so later calls return it at once and
    // callers don't get NULL.
    if (m_pImpl->fonts.hasDefault) return &m_pImpl->fonts.defaultFont;
    auto& shared = SharedResources::Get().fonts;
    if (shared.hasDefault) return &shared.defaultFont;
    // Built-in default: the system UI face at 14 layout units.
    TFontInfo& fi = m_pImpl->fonts.defaultFont;
    LOGFONTW lf = {};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    fi.sFontName = lf.lfFaceName;
    fi.iSize = 14;
    fi.bBold = fi.bUnderline = fi.bItalic = false;
    // RebuildFont deletes whatever handle it finds; a default font that was not set yet has none.
    fi.hFont = NULL;
    RebuildFont(&fi, m_dpi);
    m_pImpl->fonts.hasDefault = true;
    return &fi;
}

void CPaintManagerUI::SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                                     bool bShared)
{
    FontTable& table = bShared ? SharedResources::Get().fonts : m_pImpl->fonts;
    TFontInfo& fi = table.defaultFont;
    fi.sFontName = pStrFontName;
    fi.iSize = nSize;
    fi.bBold = bBold;
    fi.bUnderline = bUnderline;
    fi.bItalic = bItalic;
    // On the first call there is no font to delete. On later calls the handle is left in place so
    // that RebuildFont releases it.
    if (!table.hasDefault) fi.hFont = NULL;
    RebuildFont(&fi, m_dpi);
    table.hasDefault = true;
}

DWORD CPaintManagerUI::GetCustomFontCount(bool bShared) const
{
    return bShared ? (DWORD)SharedResources::Get().fonts.fonts.size() : (DWORD)m_pImpl->fonts.fonts.size();
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic,
                               bool bShared)
{
    FontTable& table = bShared ? SharedResources::Get().fonts : m_pImpl->fonts;
    TFontInfo* fi = NULL;
    auto it = table.fonts.find(id);
    // A known id keeps its TFontInfo, so pointers from GetFontInfo stay good and show the new
    // settings. The handle handed out before is deleted by RebuildFont.
    if (it != table.fonts.end()) {
        fi = it->second;
    } else {
        fi = new TFontInfo();
        fi->hFont = NULL;
        table.fonts[id] = fi;
    }
    fi->sFontName = pStrFontName;
    fi->iSize = nSize;
    fi->bBold = bBold;
    fi->bUnderline = bUnderline;
    fi->bItalic = bItalic;
    RebuildFont(fi, m_dpi);
    return fi->hFont;
}

TFontInfo* CPaintManagerUI::GetFontInfo(int id)
{
    // A negative id asks for the default font straight away. An id found neither in the manager's
    // table nor in the shared one ends there too, so text can be drawn whatever id a skin names.
    if (id >= 0) {
        auto it = m_pImpl->fonts.fonts.find(id);
        if (it != m_pImpl->fonts.fonts.end()) return it->second;
        auto& shared = SharedResources::Get().fonts.fonts;
        auto sit = shared.find(id);
        if (sit != shared.end()) return sit->second;
    }
    return GetDefaultFontInfo();
}

HFONT CPaintManagerUI::GetFont(int id)
{
    TFontInfo* fi = GetFontInfo(id);
    return fi ? fi->hFont : NULL;
}

HFONT CPaintManagerUI::GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic)
{
    // Sizes are compared as they were given to AddFont, not as scaled pixels. The default fonts
    // are not in these tables, so a match with them alone still gives NULL.
    auto match = [&](TFontInfo* fi) {
        return fi->sFontName == pStrFontName && fi->iSize == nSize && fi->bBold == bBold &&
               fi->bUnderline == bUnderline && fi->bItalic == bItalic;
    };
    for (auto& kv : m_pImpl->fonts.fonts) if (match(kv.second)) return kv.second->hFont;
    for (auto& kv : SharedResources::Get().fonts.fonts) if (match(kv.second)) return kv.second->hFont;
    return NULL;
}

int CPaintManagerUI::GetFontIndex(HFONT hFont, bool bShared)
{
    FontTable& table = bShared ? SharedResources::Get().fonts : m_pImpl->fonts;
    for (auto& kv : table.fonts) if (kv.second->hFont == hFont) return kv.first;
    // -1 serves as "not found" because GetFontInfo and FindFont treat ids from 0 up as real ones.
    return -1;
}

bool CPaintManagerUI::FindFont(HFONT hFont)
{
    return GetFontIndex(hFont, false) >= 0 || GetFontIndex(hFont, true) >= 0;
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont)
{
    for (auto& kv : m_pImpl->fonts.fonts) if (kv.second->hFont == hFont) return kv.second;
    for (auto& kv : SharedResources::Get().fonts.fonts) if (kv.second->hFont == hFont) return kv.second;
    // An unknown handle gives the default font's data, so the result doesn't tell whether the
    // handle was known. FindFont answers that for the numbered fonts.
    TFontInfo* def = GetDefaultFontInfo();
    return def;
}

void CPaintManagerUI::RemoveFont(HFONT hFont, bool bShared)
{
    int id = GetFontIndex(hFont, bShared);
    if (id >= 0) RemoveFont(id, bShared);
}

void CPaintManagerUI::RemoveFont(int id, bool bShared)
{
    FontTable& table = bShared ? SharedResources::Get().fonts : m_pImpl->fonts;
    auto it = table.fonts.find(id);
    if (it == table.fonts.end()) return;
    ::DeleteObject(it->second->hFont);
    // Pointers and handles taken from this entry end here. Asking for the id afterwards leads to
    // the shared font of that number or to the default.
    delete it->second;
    table.fonts.erase(it);
}

void CPaintManagerUI::RemoveAllFonts(bool bShared)
{
    FontTable& table = bShared ? SharedResources::Get().fonts : m_pImpl->fonts;
    for (auto& kv : table.fonts) {
        ::DeleteObject(kv.second->hFont);
        delete kv.second;
    }
    // hasDefault is not touched: the default font of the chosen table outlives this call.
    table.fonts.clear();
}

// --------------------------------------------------------------- images ----

// The file each image name asked for leads to, by skin folder, program folder and name. Finding it asks
// the file system (microseconds, for every image of every paint); images let go are looked for anew.
static std::unordered_map<std::wstring, std::wstring>& ResolvedImageNames()
{
    static std::unordered_map<std::wstring, std::wstring> resolved;  // UI thread only, as all drawing
    return resolved;
}

// Builds the text under which an image is stored: the resolved file path in lower case, plus the
// mask if there is one. The lookup and store functions must all go through it, or one file would
// be kept under several keys.
static std::wstring ImageKey(LPCTSTR bitmap, DWORD mask)
{
    std::wstring key;
    // A name with a colon, such as one with a drive letter, does not depend on the skin or program
    // folder, so it is resolved directly.
    if (bitmap != NULL && wcschr(bitmap, L':') == NULL) {
        // Both folders are part of the text, so after a change of folder the old answers no longer
        // match. "Btn.png" is looked up as "D:\skin\|C:\App\|Btn.png"; a bar can't occur in a
        // Windows file name, so the parts can't run together.
        const std::wstring asked = std::wstring(CPaintManagerUI::GetResourcePath().GetData()) + L'|' +
                                   CPaintManagerUI::GetInstancePath().GetData() + L'|' + bitmap;
        auto& resolved = ResolvedImageNames();
        auto found = resolved.find(asked);
        if (found == resolved.end()) found = resolved.emplace(asked, Lower(ResolveSkinPath(bitmap))).first;
        key = found->second;
    } else {
        key = Lower(ResolveSkinPath(bitmap));
    }
    // The same file with two masks makes two images. Mask 0xFFFFFF adds "|16777215", while mask 0
    // adds nothing.
    if (mask) key += L"|" + std::to_wstring(mask);
    return key;
}

const TImageInfo* CPaintManagerUI::GetImage(LPCTSTR bitmap)
{
    // Looks only at what is already stored without a mask and loads nothing. NULL means that the
    // image was not stored or that loading it failed.
    if (bitmap == NULL || *bitmap == 0) return NULL;
    std::wstring key = ImageKey(bitmap, 0);
    auto it = m_pImpl->images.find(key);
    if (it != m_pImpl->images.end()) return it->second;
    auto& shared = SharedResources::Get().images;
    auto sit = shared.find(key);
    return sit != shared.end() ? sit->second : NULL;
}

const TImageInfo* CPaintManagerUI::GetImageEx(LPCTSTR bitmap, LPCTSTR type, DWORD mask, bool bUseHSL,
                                              HINSTANCE instance)
{
    if (bitmap == NULL || *bitmap == 0) return NULL;
    // A name known to the resource index is replaced by its path before the key is built, so the
    // index name and the path itself lead to one stored image.
    LPCTSTR indexed = CResourceManager::GetInstance()->GetImagePath(bitmap);
    if (indexed) bitmap = indexed;
    std::wstring key = ImageKey(bitmap, mask);
    auto it = m_pImpl->images.find(key);
    // A remembered failure counts as found: NULL is returned here and neither the shared table nor
    // the disk is tried.
    if (it != m_pImpl->images.end()) return it->second;
    auto& shared = SharedResources::Get().images;
    auto sit = shared.find(key);
    if (sit != shared.end()) return sit->second;
    // Loaded on first use into this manager's own table, not the shared one.
    return AddImage(bitmap, type, mask, bUseHSL, false, instance);
}

const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, LPCTSTR type, DWORD mask, bool bUseHSL, bool bShared,
                                            HINSTANCE instance)
{
    if (bitmap == NULL || *bitmap == 0) return NULL;
    std::wstring key = ImageKey(bitmap, mask);
    auto& table = bShared ? SharedResources::Get().images : m_pImpl->images;
    auto it = table.find(key);
    // An image already stored under the key is returned as it is; type, bUseHSL and instance have
    // no effect then. The result belongs to the table, so callers must not free it.
    if (it != table.end()) return it->second;
    TImageInfo* info = CRenderEngine::LoadImage(bitmap, type, mask, instance);
    // A failure is remembered (as NULL) so a missing image is not retried on every paint.
    if (info == NULL) Log(_T("image \"%s\" cannot be loaded"), bitmap);
    table[key] = info;
    ForgetKeptDrawings();  // a manager's own image comes before a shared one of the same name
    return info;
}

const TImageInfo* CPaintManagerUI::AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha,
                                            bool bShared)
{
    if (bitmap == NULL || hBitmap == NULL) return NULL;
    DIBSECTION ds;
    // For a DIB section GetObject fills the whole DIBSECTION and returns its size, for other
    // bitmaps less. Only a 32-bit DIB section is accepted, as its pixels must be reachable through
    // pBits. When NULL is returned the caller still owns the bitmap.
    if (::GetObject(hBitmap, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 32) return NULL;
    TImageInfo* info = new TImageInfo();
    info->hBitmap = hBitmap;
    info->pBits = (LPBYTE)ds.dsBm.bmBits;
    info->pSrcBits = NULL;
    info->nX = iWidth;
    info->nY = iHeight;
    info->bAlpha = bAlpha;
    info->bUseHSL = false;
    info->dwMask = 0;
    auto& table = bShared ? SharedResources::Get().images : m_pImpl->images;
    std::wstring key = ImageKey(bitmap, 0);
    auto it = table.find(key);
    // Unlike the overload that loads from a file, this one replaces a stored image. The old one is
    // freed, so pointers to it from earlier calls must not be used any more.
    if (it != table.end()) CRenderEngine::FreeImage(it->second);
    table[key] = info;
    ForgetKeptDrawings();
    return info;
}

void CPaintManagerUI::RemoveImage(LPCTSTR bitmap, bool bShared)
{
    // The resolved names go as well, so the next request searches the disk again and finds a file
    // that was added or moved meanwhile.
    ResolvedImageNames().clear();
    ForgetKeptDrawings();
    auto& table = bShared ? SharedResources::Get().images : m_pImpl->images;
    // The key is built with mask 0, so entries stored under a mask remain.
    auto it = table.find(ImageKey(bitmap, 0));
    if (it == table.end()) return;
    CRenderEngine::FreeImage(it->second);
    table.erase(it);
}

void CPaintManagerUI::RemoveAllImages(bool bShared)
{
    ResolvedImageNames().clear();
    ForgetKeptDrawings();
    auto& table = bShared ? SharedResources::Get().images : m_pImpl->images;
    // TImageInfo pointers handed out before end here, which is why the kept drawings are dropped
    // first.
    for (auto& kv : table) CRenderEngine::FreeImage(kv.second);
    table.clear();
}

void CPaintManagerUI::ReloadSharedImages()
{
    // Nothing is loaded here. The shared table is emptied, and GetImageEx loads an image again
    // when it is next asked for, into the table of the manager that asks.
    ResolvedImageNames().clear();
    ForgetKeptDrawings();
    auto& table = SharedResources::Get().images;
    for (auto& kv : table) CRenderEngine::FreeImage(kv.second);
    table.clear();
}

void CPaintManagerUI::ReloadImages()
{
    RemoveAllImages(false);
    // The repaint asks for the images it needs, and those requests load them again.
    Invalidate();
}

// ------------------------------------------------ default attributes, styles ----

void CPaintManagerUI::AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared)
{
    auto& table = bShared ? SharedResources::Get().defaultAttributes : m_pImpl->defaultAttributes;
    // Control names are stored in lower case, so "Button" and "button" share one list, and a
    // second call replaces the first. NULL is stored as an empty list, which still hides a shared
    // one.
    table[Lower(pStrControlName)] = pStrControlAttrList ? pStrControlAttrList : L"";
}

LPCTSTR CPaintManagerUI::GetDefaultAttributeList(LPCTSTR pStrControlName) const
{
    std::wstring key = Lower(pStrControlName);
    auto it = m_pImpl->defaultAttributes.find(key);
    // The manager's own list wins as a whole; it is not merged with the shared one. The pointer
    // leads into the table and is good until that entry is changed or removed.
    if (it != m_pImpl->defaultAttributes.end()) return it->second.c_str();
    auto& shared = SharedResources::Get().defaultAttributes;
    auto sit = shared.find(key);
    return sit != shared.end() ? sit->second.c_str() : NULL;
}

bool CPaintManagerUI::RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared)
{
    auto& table = bShared ? SharedResources::Get().defaultAttributes : m_pImpl->defaultAttributes;
    return table.erase(Lower(pStrControlName)) > 0;
}

void CPaintManagerUI::RemoveAllDefaultAttributeList(bool bShared)
{
    (bShared ? SharedResources::Get().defaultAttributes : m_pImpl->defaultAttributes).clear();
}

void CPaintManagerUI::AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared)
{
    auto& table = bShared ? SharedResources::Get().styles : m_pImpl->styles;
    // Style names are used as written, so case matters here, unlike in the default attribute
    // lists.
    table[pName ? pName : L""] = pStyle ? pStyle : L"";
}

LPCTSTR CPaintManagerUI::GetStyle(LPCTSTR pName) const
{
    if (pName == NULL) return NULL;
    auto it = m_pImpl->styles.find(pName);
    if (it != m_pImpl->styles.end()) return it->second.c_str();
    auto& shared = SharedResources::Get().styles;
    auto sit = shared.find(pName);
    return sit != shared.end() ? sit->second.c_str() : NULL;
}

BOOL CPaintManagerUI::RemoveStyle(LPCTSTR pName, bool bShared)
{
    auto& table = bShared ? SharedResources::Get().styles : m_pImpl->styles;
    return table.erase(pName ? pName : L"") > 0;
}

void CPaintManagerUI::RemoveAllStyle(bool bShared)
{
    (bShared ? SharedResources::Get().styles : m_pImpl->styles).clear();
}

// -------------------------------------------------------------- control tree ----

bool CPaintManagerUI::AttachDialog(CControlUI* pControl)
{
    // Comes first, while the old tree is still attached, so the control losing the focus gets its
    // event and notification before anything is taken apart.
    SetFocus(NULL, false);
    // These pointers lead into the old tree and would outlive it. Mouse and key state starts
    // afresh with the new root.
    m_pEventKey = m_pEventHover = m_pEventClick = NULL;
    m_pImpl->hoverChain.clear();
    if (m_pRoot != NULL && m_pRoot != pControl) {
        // The old root is not deleted on the spot, because the call may come from an event handler
        // of one of its controls. Attaching the same root again must not queue it, or the live
        // tree would be deleted.
        m_pImpl->delayedCleanup.push_back(m_pRoot);
        PostCleanup();
    }
    m_pRoot = pControl;
    m_bUpdateNeeded = true;
    m_bFirstLayout = true;
    if (m_hWndPaint) ::InvalidateRect(m_hWndPaint, NULL, FALSE);
    return InitControls(pControl);
}

bool CPaintManagerUI::InitControls(CControlUI* pControl, CControlUI* pParent)
{
    if (pControl == NULL) return false;
    // Without a given parent the control keeps the one it has, so a subtree can be initialised
    // where it already hangs.
    pControl->SetManager(this, pParent ? pParent : pControl->GetParent(), true);
    return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* pControl)
{
    // Clears what the manager remembers of a control that is going away: event targets, tooltip,
    // hover chain, timers, name, queued notifications, native windows and groups. A new field or
    // list that holds control pointers needs a step here, or it will lead to a deleted control.
    // The control must still answer GetName.
    if (pControl == NULL) return;
    if (pControl == m_pEventKey) m_pEventKey = NULL;
    if (pControl == m_pEventHover) m_pEventHover = NULL;
    if (pControl == m_pEventClick) m_pEventClick = NULL;
    if (pControl == m_pFocus) m_pFocus = NULL;
    if (pControl == m_pImpl->tooltipOwner) {
        m_pImpl->tooltipOwner = NULL;
        if (m_hwndTooltip) ::SendMessageW(m_hwndTooltip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&m_pImpl->toolInfo);
        m_pImpl->tooltipVisible = false;
    }
    auto& chain = m_pImpl->hoverChain;
    chain.erase(std::remove(chain.begin(), chain.end(), pControl), chain.end());
    KillTimer(pControl);
    m_pImpl->UnregisterName(pControl);
    auto& queue = m_pImpl->asyncNotify;
    // A queued notification would otherwise be delivered later with a sender that no longer
    // exists. Erasing returns the next position, so the iterator moves on only when nothing was
    // erased.
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->pSender == pControl) it = queue.erase(it);
        else ++it;
    }
    auto& natives = m_pImpl->nativeWindows;
    natives.erase(std::remove_if(natives.begin(), natives.end(),
                                 [pControl](const std::pair<CControlUI*, HWND>& p) { return p.first == pControl; }),
                  natives.end());
    for (auto& kv : m_pImpl->optionGroups) {
        // Only the membership is removed; a group left empty stays in the map for the next control
        // that joins it.
        int idx = kv.second->Find(pControl);
        if (idx >= 0) kv.second->Remove(idx);
    }
}

struct NameSearch {
    LPCTSTR name;
};

static CControlUI* CALLBACK FindByName(CControlUI* pThis, LPVOID pData)
{
    LPCTSTR name = static_cast<LPCTSTR>(pData);
    // Returning a control ends the walk with it as the result; NULL lets the walk go on. The other
    // callbacks here follow the same rule.
    return pThis->GetName() == name ? pThis : NULL;
}

static CControlUI* CALLBACK FindByPoint(CControlUI* pThis, LPVOID pData)
{
    LPPOINT pt = static_cast<LPPOINT>(pData);
    const RECT& rc = pThis->GetPos();
    // PtInRect counts the left and top edges as inside but not the right and bottom ones, so of
    // two controls lying side by side just one gets the shared edge.
    return ::PtInRect(&rc, *pt) ? pThis : NULL;
}

// Serves two kinds of search: with all set, matches are collected and index is not used; with all
// NULL, the match at place index, counted from 0, is wanted.
struct ClassSearch {
    LPCTSTR cls;
    int index;
    CStdPtrArray* all;
};

static CControlUI* CALLBACK FindByClass(CControlUI* pThis, LPVOID pData)
{
    ClassSearch* s = static_cast<ClassSearch*>(pData);
    if (!NameIs(pThis->GetClass(), s->cls)) return NULL;
    // NULL is returned even for a match, so that the walk goes through the whole subtree.
    if (s->all) { s->all->Add(pThis); return NULL; }
    // Counts down over the matches: with index 2 the first two lower it to 0 and the third is
    // returned.
    if (s->index-- == 0) return pThis;
    return NULL;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const
{
    if (m_pRoot == NULL) return NULL;
    return m_pRoot->FindControl(FindByPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR pstrName) const
{
    if (pstrName == NULL || *pstrName == 0) return NULL;
    // Answered from the name index without walking the tree. FindSubControlByName below does walk,
    // because it must stay within one parent.
    return m_pImpl->names.First(pstrName);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* pParent, POINT pt) const
{
    if (pParent == NULL) pParent = m_pRoot;
    if (pParent == NULL) return NULL;
    return pParent->FindControl(FindByPoint, &pt, UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const
{
    if (pParent == NULL) pParent = m_pRoot;
    if (pParent == NULL || pstrName == NULL || *pstrName == 0) return NULL;
    return pParent->FindControl(FindByName, (LPVOID)pstrName, UIFIND_ALL | UIFIND_ME_FIRST);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex)
{
    if (pParent == NULL) pParent = m_pRoot;
    if (pParent == NULL || pstrClass == NULL) return NULL;
    ClassSearch s = { pstrClass, iIndex, NULL };
    return pParent->FindControl(FindByClass, &s, UIFIND_ALL | UIFIND_ME_FIRST);
}

CStdPtrArray* CPaintManagerUI::FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass)
{
    // One array serves all callers and is emptied by the next call, so copy what must last and
    // don't delete it. It is returned empty, not NULL, if there is nothing to search.
    static CStdPtrArray found;
    found.Empty();
    if (pParent == NULL) pParent = m_pRoot;
    if (pParent == NULL || pstrClass == NULL) return &found;
    ClassSearch s = { pstrClass, 0, &found };
    pParent->FindControl(FindByClass, &s, UIFIND_ALL | UIFIND_ME_FIRST);
    return &found;
}

void CPaintManagerUI::PostCleanup()
{
    // One message deletes all that waits: removing a long list's rows posts it once, not once per row.
    if (m_hWndPaint == NULL || m_pImpl->cleanupPosted) return;
    // The flag is set only if the message was really posted, so after a failed post the next call
    // tries again. Without a window the controls wait until the manager is destroyed.
    m_pImpl->cleanupPosted = ::PostMessageW(m_hWndPaint, WM_DUI_CLEANUP, 0, 0) != FALSE;
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* pControl)
{
    if (pControl == NULL) return;
    // The control loses its parent but keeps its manager while it waits. The list now owns it, so
    // a control may be handed over once only, as each entry is deleted.
    pControl->SetManager(this, NULL, false);
    m_pImpl->delayedCleanup.push_back(pControl);
    PostCleanup();
}

// ---------------------------------------------------------- option groups ----

bool CPaintManagerUI::AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl)
{
    if (pStrGroupName == NULL || *pStrGroupName == 0 || pControl == NULL) return false;
    // A reference to the pointer inside the map: an unknown group appears there as NULL, and the
    // new array assigned below lands in the map itself. The array doesn't own its controls.
    CStdPtrArray*& group = m_pImpl->optionGroups[pStrGroupName];
    if (group == NULL) group = new CStdPtrArray();
    if (group->Find(pControl) >= 0) return false;
    group->Add(pControl);
    return true;
}

CStdPtrArray* CPaintManagerUI::GetOptionGroup(LPCTSTR pStrGroupName)
{
    if (pStrGroupName == NULL) return NULL;
    // This is the live array, not a copy. RemoveOptionGroup deletes it when the last member
    // leaves, so it must not be kept.
    auto it = m_pImpl->optionGroups.find(pStrGroupName);
    return it != m_pImpl->optionGroups.end() ? it->second : NULL;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl)
{
    if (pStrGroupName == NULL) return;
    auto it = m_pImpl->optionGroups.find(pStrGroupName);
    if (it == m_pImpl->optionGroups.end()) return;
    int idx = it->second->Find(pControl);
    if (idx >= 0) it->second->Remove(idx);
    if (it->second->IsEmpty()) {
        delete it->second;
        m_pImpl->optionGroups.erase(it);
    }
}

void CPaintManagerUI::RemoveAllOptionGroups()
{
    for (auto& kv : m_pImpl->optionGroups) delete kv.second;
    m_pImpl->optionGroups.clear();
}

// ----------------------------------------------------- focus and capture ----

void CPaintManagerUI::SetFocus(CControlUI* pControl, bool bFocusWnd)
{
    // ::SetFocus sends its messages before it returns, and their handlers may move the focus. The
    // test against m_pFocus below therefore comes after it.
    if (bFocusWnd && m_hWndPaint) {
        HWND hFocus = ::GetFocus();
        if (hFocus != m_hWndPaint && pControl != m_pFocus) ::SetFocus(m_hWndPaint);
    }
    if (pControl == m_pFocus) return;
    if (m_pFocus != NULL) {
        CControlUI* pOld = m_pFocus;
        // Cleared before the event, so a handler that asks for the focus sees none, and one that
        // calls SetFocus doesn't send this control a second loss event.
        m_pFocus = NULL;
        TEventUI event = {};
        event.Type = UIEVENT_KILLFOCUS;
        // Tells the control that loses the focus which one is about to get it; 0 if none is.
        event.wParam = (WPARAM)pControl;
        event.pSender = pOld;
        event.dwTimestamp = ::GetTickCount();
        pOld->Event(event);
        SendNotify(pOld, DUI_MSGTYPE_KILLFOCUS);
    }
    if (pControl == NULL) return;
    // A control that is hidden, disabled or managed elsewhere doesn't get the focus. The old one
    // has lost it by then, so no control holds it.
    if (pControl->GetManager() == this && pControl->IsVisible() && pControl->IsEnabled()) {
        m_pFocus = pControl;
        TEventUI event = {};
        event.Type = UIEVENT_SETFOCUS;
        event.pSender = pControl;
        event.dwTimestamp = ::GetTickCount();
        m_pFocus->Event(event);
        // The handler may have moved or dropped the focus, so the pointer is read again and the
        // notification goes to whichever control holds it now.
        if (m_pFocus) SendNotify(m_pFocus, DUI_MSGTYPE_SETFOCUS);
    }
}

void CPaintManagerUI::SetFocusNeeded(CControlUI* pControl)
{
    if (m_hWndPaint) ::SetFocus(m_hWndPaint);
    if (pControl == NULL) return;
    // The window already has the keyboard focus from the call above, so SetFocus is told to leave
    // it alone.
    SetFocus(pControl, false);
}

struct TabSearch {
    std::vector<CControlUI*> controls;
};

static CControlUI* CALLBACK CollectTabStops(CControlUI* pThis, LPVOID pData)
{
    if ((pThis->GetControlFlags() & UIFLAG_TABSTOP) && pThis->IsEnabled() && pThis->IsVisible())
        static_cast<TabSearch*>(pData)->controls.push_back(pThis);
    // NULL for each control keeps the walk going, so the list holds all tab stops in the order of
    // the walk, which is the tab order.
    return NULL;
}

bool CPaintManagerUI::SetNextTabControl(bool bForward)
{
    if (m_pRoot == NULL) return false;
    TabSearch s;
    m_pRoot->FindControl(CollectTabStops, &s, UIFIND_VISIBLE | UIFIND_ENABLED | UIFIND_ME_FIRST);
    if (s.controls.empty()) return false;
    // With stops A, B, C and the focus on C, forward wraps to A; from A backward wraps to C. If
    // the focus is on none of them, forward starts at A and backward at C.
    auto it = std::find(s.controls.begin(), s.controls.end(), m_pFocus);
    CControlUI* next = NULL;
    if (it == s.controls.end()) {
        next = bForward ? s.controls.front() : s.controls.back();
    } else if (bForward) {
        ++it;
        next = it == s.controls.end() ? s.controls.front() : *it;
    } else {
        next = it == s.controls.begin() ? s.controls.back() : *(--it);
    }
    SetFocus(next);
    return true;
}

void CPaintManagerUI::SetCapture()
{
    if (m_hWndPaint) ::SetCapture(m_hWndPaint);
    m_bMouseCapture = true;
}

void CPaintManagerUI::ReleaseCapture()
{
    // Cleared first, because ::ReleaseCapture sends WM_CAPTURECHANGED before it returns and its
    // handler should find the flag already down.
    m_bMouseCapture = false;
    // Releases the capture only if this window holds it, so another window's capture is not
    // broken.
    if (::GetCapture() == m_hWndPaint) ::ReleaseCapture();
}

// ------------------------------------------------------------- timers ----

bool CPaintManagerUI::SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse)
{
    if (pControl == NULL || m_hWndPaint == NULL) return false;
    // A timer is known by control and local id together, so two controls can both use id 1. Win32
    // knows just one number per window, hence the id of its own picked below.
    for (auto& t : m_pImpl->timers) {
        if (t.pSender == pControl && t.nLocalID == nTimerID) {
            // Re-arming an existing timer restarts it with the new period.
            return ::SetTimer(m_hWndPaint, t.uWinTimer, uElapse, NULL) != 0;
        }
    }
    // Pick a Win32 id in the layer's own range that no live timer uses.
    UINT span = kLastControlTimerId - kFirstControlTimerId + 1;
    UINT id = 0;
    for (UINT tries = 0; tries < span; ++tries) {
        // The counter runs on and wraps within the range: with a span of 100, counter 205 gives
        // the first id plus 5. A freed id thus isn't taken again at once, which matters because a
        // WM_TIMER can still be queued after KillTimer.
        UINT candidate = kFirstControlTimerId + (m_pImpl->nextWinTimer++ % span);
        bool used = false;
        for (auto& t : m_pImpl->timers) if (t.uWinTimer == candidate) { used = true; break; }
        if (!used) { id = candidate; break; }
    }
    // 0 stands for "none free", so the id range must not contain it.
    if (id == 0) return false;
    if (!::SetTimer(m_hWndPaint, id, uElapse, NULL)) return false;
    // Recorded only after Windows has accepted the timer, so the list holds no timer that doesn't
    // run.
    m_pImpl->timers.push_back({ pControl, nTimerID, id });
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* pControl, UINT nTimerID)
{
    auto& timers = m_pImpl->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->pSender == pControl && it->nLocalID == nTimerID) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* pControl)
{
    auto& timers = m_pImpl->timers;
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->pSender == pControl) {
            if (m_hWndPaint) ::KillTimer(m_hWndPaint, it->uWinTimer);
            // erase makes the iterator useless and returns the next one, so the loop moves on by
            // itself only in the other branch.
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

void CPaintManagerUI::RemoveAllTimers()
{
    for (auto& t : m_pImpl->timers) if (m_hWndPaint) ::KillTimer(m_hWndPaint, t.uWinTimer);
    m_pImpl->timers.clear();
}

// ------------------------------------------------------------ notifications ----

bool CPaintManagerUI::AddNotifier(INotifyUI* pNotifier)
{
    auto& list = m_pImpl->notifiers;
    // A notifier is listed once, so it hears each message once. The list doesn't own it: it must
    // be removed before it is destroyed.
    if (pNotifier == NULL || std::find(list.begin(), list.end(), pNotifier) != list.end()) return false;
    list.push_back(pNotifier);
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* pNotifier)
{
    auto& list = m_pImpl->notifiers;
    auto it = std::find(list.begin(), list.end(), pNotifier);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void CPaintManagerUI::SendNotify(TNotifyUI& Msg, bool bAsync)
{
    // Mouse position and time are filled in here, so whatever the caller put there is overwritten.
    Msg.ptMouse = m_ptLastMousePos;
    Msg.dwTimestamp = ::GetTickCount();
    if (Msg.pSender) Msg.sVirtualWnd = Msg.pSender->GetVirtualWnd();
    if (bAsync) {
        // The message is copied into the queue and this call returns before a notifier runs.
        // ReapObjects takes it out again if the sender goes away first.
        m_pImpl->asyncNotify.push_back(Msg);
        if (m_hWndPaint) ::PostMessageW(m_hWndPaint, WM_DUI_ASYNCNOTIFY, 0, 0);
        return;
    }
    // A copy: notifiers may be added or removed while one of them runs.
    std::vector<INotifyUI*> notifiers = m_pImpl->notifiers;
    for (INotifyUI* n : notifiers) {
        auto& live = m_pImpl->notifiers;
        // A notifier removed by an earlier one may already be deleted, so it is looked up in the
        // live list first. One added during the round hears from the next message on.
        if (std::find(live.begin(), live.end(), n) == live.end()) continue;
        n->Notify(Msg);
    }
}

void CPaintManagerUI::SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam, LPARAM lParam,
                                 bool bAsync)
{
    TNotifyUI Msg;
    Msg.pSender = pControl;
    Msg.sType = pstrMessage;
    Msg.wParam = wParam;
    Msg.lParam = lParam;
    // Placeholders: the overload called below sets the time and the mouse position.
    Msg.dwTimestamp = 0;
    Msg.ptMouse.x = Msg.ptMouse.y = 0;
    SendNotify(Msg, bAsync);
}

template <typename T>
static bool AddUnique(std::vector<T*>& list, T* p)
{
    // Refusing a pointer that is already listed keeps a filter or translator from being called
    // twice for one message, and lets one removal take it out fully.
    if (p == NULL || std::find(list.begin(), list.end(), p) != list.end()) return false;
    list.push_back(p);
    return true;
}

template <typename T>
static bool RemoveOne(std::vector<T*>& list, T* p)
{
    auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_pImpl->preFilters, pFilter); }
bool CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_pImpl->preFilters, pFilter); }
bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* pFilter) { return AddUnique(m_pImpl->filters, pFilter); }
bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* pFilter) { return RemoveOne(m_pImpl->filters, pFilter); }
bool CPaintManagerUI::AddTranslateAccelerator(ITranslateAccelerator* p) { return AddUnique(m_pImpl->translators, p); }
bool CPaintManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* p) { return RemoveOne(m_pImpl->translators, p); }

bool CPaintManagerUI::TranslateAccelerator(LPMSG pMsg)
{
    // Works on a copy, since a translator may add or remove translators while it runs. They are
    // asked in the order they were added, and the first S_OK ends the search.
    std::vector<ITranslateAccelerator*> list = m_pImpl->translators;
    for (ITranslateAccelerator* t : list) {
        if (t->TranslateAccelerator(pMsg) == S_OK) return true;
    }
    return false;
}

bool CPaintManagerUI::AddNativeWindow(CControlUI* pControl, HWND hChildWnd)
{
    if (pControl == NULL || hChildWnd == NULL) return false;
    // A child window has one owner at most, while a control may own several. This is what lets
    // FindNativeWindowOwner give a single answer.
    for (auto& p : m_pImpl->nativeWindows) if (p.second == hChildWnd) return false;
    m_pImpl->nativeWindows.push_back({ pControl, hChildWnd });
    return true;
}

bool CPaintManagerUI::RemoveNativeWindow(HWND hChildWnd)
{
    auto& list = m_pImpl->nativeWindows;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->second == hChildWnd) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

CControlUI* CPaintManagerUI::FindNativeWindowOwner(HWND hChildWnd) const
{
    for (auto& p : m_pImpl->nativeWindows) if (p.second == hChildWnd) return p.first;
    return NULL;
}

// The list is taken by value, so a filter may change the manager's list while it runs. lRes is
// written only if a filter handled the message; otherwise the caller's value stays.
bool OfferToFilters(std::vector<IMessageFilterUI*> filters, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    for (IMessageFilterUI* f : filters) {
        bool bHandled = false;
        LRESULT r = f->MessageHandler(uMsg, wParam, lParam, bHandled);
        if (bHandled) {
            lRes = r;
            return true;
        }
    }
    return false;
}

bool CPaintManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes)
{
    // The filters come first and can so take Tab, or any other message, before the focus handling
    // below sees it.
    if (OfferToFilters(m_pImpl->preFilters, uMsg, wParam, lParam, lRes)) return true;
    // Tab is used only if the window itself has the keyboard focus. In a native child window, such
    // as an edit box, the key goes on to that child.
    if (uMsg == WM_KEYDOWN && wParam == VK_TAB && ::GetFocus() == m_hWndPaint) {
        // Tab moves between controls unless the focused control takes Tab itself.
        if (m_pFocus && m_pFocus->IsVisible() && m_pFocus->IsEnabled() &&
            wcsstr(m_pFocus->GetClass(), L"RichEditUI") != NULL)
            return false;
        // GetKeyState is negative while the key is down: Shift held gives false and moves
        // backward, without Shift the move is forward.
        SetNextTabControl(::GetKeyState(VK_SHIFT) >= 0);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- paint ----

void CPaintManagerUI::PaintTo(HDC hDC, const RECT& rcPaint)
{
    if (m_pRoot == NULL) return;
    // The layout runs here, just before painting, so many changes between two paints cost one
    // layout pass.
    if (m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) {
        RECT rc = { 0, 0, 0, 0 };
        if (m_hWndPaint) ::GetClientRect(m_hWndPaint, &rc);
        else rc = m_pRoot->GetPos();
        // The root fills the client area. Without a window it is laid out again in the position it
        // already has.
        m_pRoot->SetPos(rc, false);
        // Cleared after SetPos, because controls may ask for an update while they are being
        // placed; cleared earlier, the flag would be left set and the next paint would lay out
        // again.
        m_bUpdateNeeded = false;
    }
    m_pRoot->Paint(hDC, rcPaint, NULL);
}

} // namespace DuiLib
