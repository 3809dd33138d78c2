// Helpers shared by the layer's sources (not part of the public interface).
#pragma once

#include "duilib/UIlib.h"
#include <string>

namespace DuiLib {
namespace detail {

// Writes one diagnostic line ("duilib: ...") to the debugger output and, when
// set, to the log sink (tests capture it).
void Log(LPCTSTR fmt, ...);
typedef void (*LogSink)(LPCTSTR line);
void SetLogSink(LogSink sink);

// The next message of this thread's queue for a message loop: false only for WM_QUIT. A message the system
// cannot hand over (GetMessage answers -1: under Wine, a large WM_COPYDATA from another process) is logged and
// the loop goes on; it is not a request to end.
bool NextLoopMessage(MSG& msg);

// Attribute value parsing.
bool ParseBool(LPCTSTR value);
DWORD ParseColor(LPCTSTR value);                 // "#AARRGGBB", "#RRGGBB", "0x...", decimal
RECT ParseRect(LPCTSTR value);                   // "l,t,r,b"
SIZE ParseSize(LPCTSTR value);                   // "cx,cy"
int ParseInt(LPCTSTR value);

// Whether a tag or attribute name (ASCII) is `known`, ignoring case. Builds compare every attribute of
// every control against long lists of names; the C runtime's _wcsicmp looks the locale up for each
// character, which under Wine costs more than the rest of building a control.
inline bool NameIs(LPCTSTR name, LPCTSTR known)
{
    for (;; ++name, ++known) {
        wchar_t a = *name, b = *known;
        if (a >= L'A' && a <= L'Z') a += L'a' - L'A';
        if (b >= L'A' && b <= L'Z') b += L'a' - L'A';
        if (a != b) return false;
        if (a == 0) return true;
    }
}
// Effective colour: 0 is "none"; a colour with alpha 0 but RGB set is opaque.
inline DWORD OpaqueIfNoAlpha(DWORD c) { return (c != 0 && (c >> 24) == 0) ? (c | 0xFF000000) : c; }
inline bool HasColor(DWORD c) { return c != 0; }

// Full path of a skin file: absolute names (with ':') unchanged, else resource path + name,
// else the name as given when that file exists elsewhere.
CDuiString ResolveSkinPath(LPCTSTR name);
bool FileExists(LPCTSTR path);

std::wstring Utf8ToWide(const char* s);
std::string WideToUtf8(const wchar_t* s);

// Every paint manager of the process (for SetAllDPI, ReloadText, message routing).
CStdPtrArray& AllManagers();

// Draws an image with separate destination corner sizes (DPI-scaled nine-slice) and an optional tint.
// `loaded`: a loaded image of the layer (a top-down DIB whose pixels never change while it lives), so
// stretched copies of it may be kept and its pixels read directly.
void DrawImagePart(HDC hDC, const TImageInfo* img, const RECT& rcDest, const RECT& rcPaint,
                   const RECT& rcSource, const RECT& rcCornerSrc, const RECT& rcCornerDest,
                   BYTE uFade, bool hole, bool xtiled, bool ytiled,
                   bool tint, DWORD tintColor, int brightness, bool loaded);

// The state images of a button or combo. The first whose state is on and which is set and draws wins, in this
// order; the normal image is the fallback.
struct StateImages {
    const CDuiString& disabled;
    const CDuiString& pushed;
    const CDuiString& hot;
    const CDuiString& focused;
    const CDuiString& normal;
};
// Brings the focused and disabled bits of `state` up to date with the control, then draws its state image;
// false when none was drawn.
bool PaintStateImage(CControlUI& control, HDC hDC, UINT& state, const StateImages& images);

// Narrows a DC's clip to a rectangle for the life of the scope and puts the previous clip back after.
// Cheaper than SaveDC/RestoreDC, which under Wine re-selects the DC's bitmap and font (each as costly as
// drawing a small image) for every container of every update piece; painting code puts back any other
// DC state it changes itself.
class ClipScope {
public:
    ClipScope(HDC dc, const RECT& rc) : m_dc(dc), m_saved(::CreateRectRgn(0, 0, 0, 0))
    {
        if (m_saved == NULL) m_savedDC = ::SaveDC(dc);
        else m_hadClip = ::GetClipRgn(dc, m_saved) == 1;
        ::IntersectClipRect(dc, rc.left, rc.top, rc.right, rc.bottom);
    }
    ~ClipScope()
    {
        if (m_saved == NULL) {
            ::RestoreDC(m_dc, m_savedDC);
            return;
        }
        ::SelectClipRgn(m_dc, m_hadClip ? m_saved : NULL);
        ::DeleteObject(m_saved);
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    HDC m_dc;
    HRGN m_saved;
    bool m_hadClip = false;
    int m_savedDC = 0;
};

} // namespace detail
} // namespace DuiLib
