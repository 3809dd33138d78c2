// CPaintManagerUI: owns the control tree of one window, turns window messages
// into control events and notifications, paints invalid areas, and keeps the
// window's fonts, images, styles, option groups and control timers.
#pragma once

#include "duilib/Core/UIDefine.h"
#include "duilib/Utils/Utils.h"
#include "duilib/Utils/DPI.h"

#include <vector>

namespace DuiLib {

class CControlUI;
class CPaintManagerUI;

struct TEventUI {
    int Type;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    TCHAR chKey;
    WORD wKeyState;
    WPARAM wParam;
    LPARAM lParam;
};

struct TNotifyUI {
    CDuiString sType;
    CDuiString sVirtualWnd;
    CControlUI* pSender;
    DWORD dwTimestamp;
    POINT ptMouse;
    WPARAM wParam;
    LPARAM lParam;
};

struct TFontInfo {
    HFONT hFont;
    CDuiString sFontName;
    int iSize;          // in layout units (before DPI scaling)
    bool bBold;
    bool bUnderline;
    bool bItalic;
    TEXTMETRIC tm;
};

// A decoded image: a 32-bit top-down premultiplied-alpha DIB section.
struct TImageInfo {
    HBITMAP hBitmap;
    LPBYTE pBits;       // nX * nY BGRA pixels, premultiplied
    LPBYTE pSrcBits;    // unused, kept for layout compatibility
    int nX;
    int nY;
    bool bAlpha;
    bool bUseHSL;
    CDuiString sResType;
    DWORD dwMask;
};

// Receives the notifications of a paint manager.
class INotifyUI {
public:
    virtual ~INotifyUI() {}
    virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees window messages before the paint manager handles them.
class IMessageFilterUI {
public:
    virtual ~IMessageFilterUI() {}
    virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) = 0;
};

class ITranslateAccelerator {
public:
    virtual ~ITranslateAccelerator() {}
    virtual LRESULT TranslateAccelerator(MSG* pMsg) = 0;
};

typedef CControlUI* (CALLBACK* FINDCONTROLPROC)(CControlUI*, LPVOID);

class UILIB_API CPaintManagerUI {
public:
    CPaintManagerUI();
    ~CPaintManagerUI();

    // --- process-wide ---
    static HINSTANCE GetInstance();
    static void SetInstance(HINSTANCE hInst);
    static CDuiString GetInstancePath();      // program folder, trailing backslash
    static CDuiString GetCurrentPath();
    static const CDuiString& GetResourcePath(); // skin folder, trailing backslash
    static void SetCurrentPath(LPCTSTR pStrPath);
    static void SetResourcePath(LPCTSTR pStrPath);
    static void SetResourceType(int nType);
    static int GetResourceType();
    static void MessageLoop();               // runs until WM_QUIT
    static bool TranslateMessage(const LPMSG pMsg);
    static void Term();
    static void SetAllDPI(int iDPI);        // every paint manager of the process
    static void DeletePtr(void* ptr);        // frees records handed out by the layer (MenuCmd)
    static CPaintManagerUI* GetPaintManager(LPCTSTR pstrName);
    static CStdPtrArray* GetPaintManagers();

    // --- window ---
    void Init(HWND hWnd, LPCTSTR pstrName = NULL);
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    void NeedUpdate();
    void Invalidate();
    void Invalidate(RECT& rcItem);

    LPCTSTR GetName() const { return m_sName; }
    HDC GetPaintDC() const { return m_hDcPaint; }
    HWND GetPaintWindow() const { return m_hWndPaint; }
    HWND GetTooltipWindow() const { return m_hwndTooltip; }
    POINT GetMousePos() const { return m_ptLastMousePos; }
    SIZE GetClientSize() const;
    SIZE GetInitSize();                       // layout units scaled to the current DPI
    void SetInitSize(int cx, int cy);         // layout units
    RECT& GetSizeBox();
    void SetSizeBox(RECT& rcSizeBox);
    RECT& GetCaptionRect();
    void SetCaptionRect(RECT& rcCaption);
    SIZE GetRoundCorner() const;
    void SetRoundCorner(int cx, int cy);
    SIZE GetMinInfo() const;
    void SetMinInfo(int cx, int cy);
    SIZE GetMaxInfo() const;
    void SetMaxInfo(int cx, int cy);
    bool IsShowUpdateRect() const { return false; }
    void SetShowUpdateRect(bool) {}
    bool IsLayered() const { return m_bLayered; }
    void SetLayered(bool bLayered) { m_bLayered = bLayered; }
    BYTE GetOpacity() const { return m_nOpacity; }
    void SetOpacity(BYTE nOpacity);
    void SetTransparent(int nOpacity) { SetOpacity((BYTE)nOpacity); }
    bool IsNoActivate() const { return m_bNoActivate; }
    void SetNoActivate(bool bNoActivate) { m_bNoActivate = bNoActivate; }

    // --- DPI ---
    CDPI* GetDPIObj() { return &m_dpi; }
    void SetDPI(int iDPI);
    void ResetDPIAssets();                    // rebuild fonts and re-scale cached images for the DPI
    int ScaleValue(int v) const { return m_dpi.Scale(v); }

    // --- default colours and fonts ---
    DWORD GetDefaultDisabledColor() const { return m_dwDefaultDisabledColor; }
    void SetDefaultDisabledColor(DWORD dwColor, bool bShared = false);
    DWORD GetDefaultFontColor() const { return m_dwDefaultFontColor; }
    void SetDefaultFontColor(DWORD dwColor, bool bShared = false);
    DWORD GetDefaultLinkFontColor() const { return m_dwDefaultLinkFontColor; }
    void SetDefaultLinkFontColor(DWORD dwColor, bool bShared = false);
    DWORD GetDefaultSelectedBkColor() const { return m_dwDefaultSelectedBkColor; }
    void SetDefaultSelectedBkColor(DWORD dwColor, bool bShared = false);
    TFontInfo* GetDefaultFontInfo();
    void SetDefaultFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared = false);
    DWORD GetCustomFontCount(bool bShared = false) const;
    HFONT AddFont(int id, LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic, bool bShared = false);
    HFONT GetFont(int id);                    // id -1 or unknown: the default font
    HFONT GetFont(LPCTSTR pStrFontName, int nSize, bool bBold, bool bUnderline, bool bItalic);
    int GetFontIndex(HFONT hFont, bool bShared = false);
    bool FindFont(HFONT hFont);
    void RemoveFont(HFONT hFont, bool bShared = false);
    void RemoveFont(int id, bool bShared = false);
    void RemoveAllFonts(bool bShared = false);
    TFontInfo* GetFontInfo(int id);
    TFontInfo* GetFontInfo(HFONT hFont);

    // --- images (names relative to the resource path; a name with ':' is used unchanged) ---
    const TImageInfo* GetImage(LPCTSTR bitmap);
    const TImageInfo* GetImageEx(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0, bool bUseHSL = false, HINSTANCE instance = NULL);
    const TImageInfo* AddImage(LPCTSTR bitmap, LPCTSTR type = NULL, DWORD mask = 0, bool bUseHSL = false, bool bShared = false, HINSTANCE instance = NULL);
    const TImageInfo* AddImage(LPCTSTR bitmap, HBITMAP hBitmap, int iWidth, int iHeight, bool bAlpha, bool bShared = false);
    void RemoveImage(LPCTSTR bitmap, bool bShared = false);
    void RemoveAllImages(bool bShared = false);
    static void ReloadSharedImages();
    void ReloadImages();

    // --- default attributes (per control class) and named styles ---
    void AddDefaultAttributeList(LPCTSTR pStrControlName, LPCTSTR pStrControlAttrList, bool bShared = false);
    LPCTSTR GetDefaultAttributeList(LPCTSTR pStrControlName) const;
    bool RemoveDefaultAttributeList(LPCTSTR pStrControlName, bool bShared = false);
    void RemoveAllDefaultAttributeList(bool bShared = false);
    void AddStyle(LPCTSTR pName, LPCTSTR pStyle, bool bShared = false);
    LPCTSTR GetStyle(LPCTSTR pName) const;
    BOOL RemoveStyle(LPCTSTR pName, bool bShared = false);
    void RemoveAllStyle(bool bShared = false);

    DWORD GetAdjustColor(DWORD dwColor) const { return dwColor; }

    // --- control tree ---
    bool AttachDialog(CControlUI* pControl);
    bool InitControls(CControlUI* pControl, CControlUI* pParent = NULL);
    void ReapObjects(CControlUI* pControl);
    CControlUI* GetRoot() const { return m_pRoot; }
    CControlUI* FindControl(POINT pt) const;
    CControlUI* FindControl(LPCTSTR pstrName) const;
    CControlUI* FindSubControlByPoint(CControlUI* pParent, POINT pt) const;
    CControlUI* FindSubControlByName(CControlUI* pParent, LPCTSTR pstrName) const;
    CControlUI* FindSubControlByClass(CControlUI* pParent, LPCTSTR pstrClass, int iIndex = 0);
    CStdPtrArray* FindSubControlsByClass(CControlUI* pParent, LPCTSTR pstrClass);
    void AddDelayedCleanup(CControlUI* pControl);

    // --- option groups ---
    bool AddOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    CStdPtrArray* GetOptionGroup(LPCTSTR pStrGroupName);
    void RemoveOptionGroup(LPCTSTR pStrGroupName, CControlUI* pControl);
    void RemoveAllOptionGroups();

    // --- focus, capture, keyboard ---
    CControlUI* GetFocus() const { return m_pFocus; }
    void SetFocus(CControlUI* pControl, bool bFocusWnd = true);
    void SetFocusNeeded(CControlUI* pControl);
    bool SetNextTabControl(bool bForward = true);
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const { return m_bMouseCapture; }
    CControlUI* GetEventClick() const { return m_pEventClick; }
    CControlUI* GetHoverControl() const { return m_pEventHover; }

    // --- control timers: delivered to the control's DoEvent as UIEVENT_TIMER, wParam = id ---
    bool SetTimer(CControlUI* pControl, UINT nTimerID, UINT uElapse);
    bool KillTimer(CControlUI* pControl, UINT nTimerID);
    void KillTimer(CControlUI* pControl);
    void RemoveAllTimers();

    // --- notifications ---
    bool AddNotifier(INotifyUI* pControl);
    bool RemoveNotifier(INotifyUI* pControl);
    void SendNotify(TNotifyUI& Msg, bool bAsync = false);
    void SendNotify(CControlUI* pControl, LPCTSTR pstrMessage, WPARAM wParam = 0, LPARAM lParam = 0, bool bAsync = false);

    bool AddPreMessageFilter(IMessageFilterUI* pFilter);
    bool RemovePreMessageFilter(IMessageFilterUI* pFilter);
    bool AddMessageFilter(IMessageFilterUI* pFilter);
    bool RemoveMessageFilter(IMessageFilterUI* pFilter);
    bool AddTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* pTranslateAccelerator);
    bool TranslateAccelerator(LPMSG pMsg);

    // Native child windows that draw over the control tree (in-place edits).
    bool AddNativeWindow(CControlUI* pControl, HWND hChildWnd);
    bool RemoveNativeWindow(HWND hChildWnd);
    CControlUI* FindNativeWindowOwner(HWND hChildWnd) const;

    bool MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
    bool PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);

    // Paints the whole tree into a caller-provided DC (tests and off-screen rendering).
    void PaintTo(HDC hDC, const RECT& rcPaint);
    // Paints these parts of the client area (as the paint of an update region made of them would) into the
    // window there and then, instead of asking the window system for a repaint. False, with nothing drawn,
    // where it cannot: the window hidden, minimised or layered, a layout pending, or a paint under way.
    bool PaintAtOnce(const RECT* pieces, size_t count);

private:
    struct Impl;
    friend struct Impl;
    friend class CControlUI;
    Impl* m_pImpl;

    // Draws each piece of the client area into the back buffer and copies it to the window's DC.
    void PaintPieces(HDC windowDC, const std::vector<RECT>& pieces, const RECT& client);
    // Asks for the deletion of the controls waiting for it, once until it runs.
    void PostCleanup();

    CDuiString m_sName;
    HWND m_hWndPaint;
    HDC m_hDcPaint;
    HWND m_hwndTooltip;
    POINT m_ptLastMousePos;
    CControlUI* m_pRoot;
    CControlUI* m_pFocus;
    CControlUI* m_pEventHover;
    CControlUI* m_pEventClick;
    CControlUI* m_pEventKey;
    bool m_bUpdateNeeded;
    bool m_bFirstLayout;
    bool m_bMouseTracking;
    bool m_bMouseCapture;
    bool m_bLayered;
    bool m_bNoActivate;
    BYTE m_nOpacity;
    CDPI m_dpi;
    DWORD m_dwDefaultDisabledColor;
    DWORD m_dwDefaultFontColor;
    DWORD m_dwDefaultLinkFontColor;
    DWORD m_dwDefaultSelectedBkColor;

    CPaintManagerUI(const CPaintManagerUI&) = delete;
    CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;
};

} // namespace DuiLib
