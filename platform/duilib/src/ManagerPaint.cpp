// CPaintManagerUI's drawing of parts of its window: from WM_PAINT, and at once for a light frame.
#include "ManagerImpl.h"
#include "PaintSupport.h"

namespace DuiLib {

using namespace detail;

namespace {

// Marks the manager's window as being painted while it lives: a paint asked for from inside a paint waits
// for the window system instead of drawing over a back buffer in use.
class PaintingScope {
public:
    explicit PaintingScope(bool& painting) : m_painting(painting) { m_painting = true; }
    ~PaintingScope() { m_painting = false; }
    PaintingScope(const PaintingScope&) = delete;
    PaintingScope& operator=(const PaintingScope&) = delete;

private:
    bool& m_painting;
};

} // namespace

namespace detail {

std::vector<RECT> PiecesOf(HRGN region)
{
    std::vector<RECT> pieces;
    const DWORD size = ::GetRegionData(region, 0, NULL);
    std::vector<BYTE> data(size);
    RGNDATA* rd = reinterpret_cast<RGNDATA*>(data.data());
    if (size >= sizeof(RGNDATAHEADER) && ::GetRegionData(region, size, rd) == size && rd->rdh.nCount <= kMaxUpdatePieces) {
        const RECT* first = reinterpret_cast<const RECT*>(rd->Buffer);
        pieces.assign(first, first + rd->rdh.nCount);
    }
    return pieces;
}

} // namespace detail

void CPaintManagerUI::PaintPieces(HDC windowDC, const std::vector<RECT>& pieces, const RECT& client)
{
    const PaintingScope painting(m_pImpl->painting);
    const SIZE need = { client.right, client.bottom };
    if (m_pImpl->hBackBitmap == NULL || m_pImpl->szBack.cx != need.cx || m_pImpl->szBack.cy != need.cy) {
        if (m_pImpl->hOldBackBitmap) ::SelectObject(m_hDcPaint, m_pImpl->hOldBackBitmap);
        if (m_pImpl->hBackBitmap) ::DeleteObject(m_pImpl->hBackBitmap);
        LPBYTE bits = NULL;
        m_pImpl->hBackBitmap = CreateBgraDib(need.cx, need.cy, &bits);
        AddTopDownTarget(m_pImpl->hBackBitmap);
        m_pImpl->hOldBackBitmap = (HBITMAP)::SelectObject(m_hDcPaint, m_pImpl->hBackBitmap);
        m_pImpl->szBack = need;
    }
    const PaintTarget target(m_hDcPaint, m_pImpl->hBackBitmap);
    // Texts keep their font selected for the next text; the default font (most texts') to start with.
    const KeptFontScope keptFonts(m_hDcPaint, GetFont(-1));
    for (RECT piece : pieces) {
        if (!::IntersectRect(&piece, &piece, &client)) continue;
        {
            ClipScope clip(m_hDcPaint, piece);
            ::FillRect(m_hDcPaint, &piece, (HBRUSH)::GetStockObject(BLACK_BRUSH));
            m_pRoot->Paint(m_hDcPaint, piece, NULL);
        }
        ::BitBlt(windowDC, piece.left, piece.top, piece.right - piece.left, piece.bottom - piece.top, m_hDcPaint,
                 piece.left, piece.top, SRCCOPY);
    }
}

// Asking for a repaint costs a light frame more than its drawing under some window systems (the update
// region, BeginPaint and EndPaint each go to the window server): the frame draws its pieces through the
// window's DC instead, which the window system clips to what is visible. Whatever needs a layout first,
// or is not on screen, goes the usual way.
bool CPaintManagerUI::PaintAtOnce(const RECT* pieces, size_t count)
{
    if (m_pRoot == NULL || m_hWndPaint == NULL || m_hDcPaint == NULL || m_pImpl->painting || m_bLayered) return false;
    if (!WindowShown(m_hWndPaint) || m_bUpdateNeeded || m_pRoot->IsUpdateNeeded()) return false;
    if (count == 0) return true;
    RECT client;
    ::GetClientRect(m_hWndPaint, &client);
    if (::IsRectEmpty(&client)) return false;
    const HDC windowDC = ::GetDC(m_hWndPaint);
    if (windowDC == NULL) return false;
    PaintPieces(windowDC, std::vector<RECT>(pieces, pieces + count), client);
    ::ReleaseDC(m_hWndPaint, windowDC);
    return true;
}

} // namespace DuiLib
