// CRenderEngine: drawing primitives used by controls (images with image strings,
// colours, borders, text). Text and shapes are antialiased through GDI+.
#pragma once

#include "duilib/Core/UIManager.h"

namespace DuiLib {

// A parsed image string: "name" or "file='a.png' source='l,t,r,b' corner='l,t,r,b' dest='...'
// mask='#FFFF00FF' fade='128' hole='true' xtiled='true' ytiled='true'".
struct TDrawInfo {
    CDuiString sDrawString;
    CDuiString sImageName;
    CDuiString sResType;
    RECT rcDest;        // relative to the control; empty = the whole control
    RECT rcSource;      // empty = the whole image
    RECT rcCorner;      // nine-slice corners, image pixels
    DWORD dwMask;
    BYTE uFade;
    bool bHole;
    bool bTiledX;
    bool bTiledY;
    bool bHSL;
    void Clear();
    void Parse(LPCTSTR pStrImage, LPCTSTR pStrModify = NULL);
};

class UILIB_API CRenderEngine {
public:
    static DWORD AdjustColor(DWORD dwColor, short H, short S, short L);
    // Decodes a PNG/BMP/JPEG file into a premultiplied 32-bit DIB (NULL on failure).
    static TImageInfo* LoadImage(STRINGorID bitmap, LPCTSTR type = NULL, DWORD mask = 0, HINSTANCE instance = NULL);
    static void FreeImage(TImageInfo* bitmap, bool bDelete = true);

    static void DrawImage(HDC hDC, HBITMAP hBitmap, const RECT& rc, const RECT& rcPaint,
                          const RECT& rcBmpPart, const RECT& rcCorners, bool bAlpha, BYTE uFade = 255,
                          bool hole = false, bool xtiled = false, bool ytiled = false);
    static bool DrawImage(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                          TDrawInfo& drawInfo);
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify = NULL, HINSTANCE instance = NULL);
    // Tinted drawing: when bTint is set every pixel takes dwTintColor's hue at its own
    // luminance, scaled by nBrightness (0..255); alpha is kept. bTint false draws plainly.
    static bool DrawImageString(HDC hDC, CPaintManagerUI* pManager, const RECT& rcItem, const RECT& rcPaint,
                                LPCTSTR pStrImage, LPCTSTR pStrModify, DWORD dwTintColor, int nBrightness,
                                bool bTint);

    static void DrawColor(HDC hDC, const RECT& rc, DWORD color);
    static void DrawGradient(HDC hDC, const RECT& rc, DWORD dwFirst, DWORD dwSecond, bool bVertical, int nSteps);
    static void DrawLine(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    static void DrawRect(HDC hDC, const RECT& rc, int nSize, DWORD dwPenColor, int nStyle = PS_SOLID);
    static void DrawRoundRect(HDC hDC, const RECT& rc, int width, int height, int nSize, DWORD dwPenColor,
                              int nStyle = PS_SOLID);
    static void FillRoundRect(HDC hDC, const RECT& rc, int width, int height, DWORD dwColor);
    // uStyle: DT_LEFT/DT_CENTER/DT_RIGHT, DT_TOP/DT_VCENTER/DT_BOTTOM, DT_SINGLELINE,
    // DT_WORDBREAK, DT_END_ELLIPSIS, DT_CALCRECT (rc receives the needed size), DT_NOPREFIX.
    static void DrawText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                         int iFont, UINT uStyle);
    static void DrawHtmlText(HDC hDC, CPaintManagerUI* pManager, RECT& rc, LPCTSTR pstrText, DWORD dwTextColor,
                             RECT* pLinks, CDuiString* sLinks, int& nLinkRects, int iFont, UINT uStyle);
    static HBITMAP GenerateBitmap(CPaintManagerUI* pManager, CControlUI* pControl, RECT rc);
    static SIZE GetTextSize(HDC hDC, CPaintManagerUI* pManager, LPCTSTR pstrText, int iFont, UINT uStyle);

    // Starts GDI+ once per process (called by the paint manager).
    static void StartupGdiplus();
    static void ShutdownGdiplus();
};

} // namespace DuiLib
