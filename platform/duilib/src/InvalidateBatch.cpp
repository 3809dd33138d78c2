// The open invalidation batches, by paint manager (UI thread only, as all painting).
#include "PaintSupport.h"
#include "duilib/Core/UIInvalidateBatch.h"

#include <algorithm>
#include <map>
#include <vector>

namespace DuiLib {

namespace {

struct OpenBatch {
    int depth = 0;
    std::vector<RECT> rects;       // the rectangles collected so far (a light frame brings hundreds)
    bool layoutRequested = false;  // a control asked for a new layout (NeedUpdate)
    bool paintAtOnce = false;      // one of the nested batches was made to paint at once
};

// The union of the rectangles, made in one call rather than one region and one union per rectangle.
HRGN RegionOf(const std::vector<RECT>& rects)
{
    std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
    region->rdh.dwSize = sizeof(RGNDATAHEADER);
    region->rdh.iType = RDH_RECTANGLES;
    region->rdh.nCount = DWORD(rects.size());
    region->rdh.nRgnSize = DWORD(rects.size() * sizeof(RECT));
    RECT bound = rects.front();
    for (const RECT& rc : rects) ::UnionRect(&bound, &bound, &rc);
    region->rdh.rcBound = bound;
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(region->Buffer));
    return ::ExtCreateRegion(NULL, DWORD(data.size()), region);
}

// Asks for the repaint of the rectangles. More than the paint takes piece by piece are asked for as their
// bounding rectangle (the paint takes a region of that many pieces as its bounding rectangle anyway): the
// window system then keeps and clips to one rectangle, not hundreds (a light frame invalidates every key).
void InvalidateAll(HWND window, const std::vector<RECT>& rects)
{
    if (rects.size() > detail::kMaxUpdatePieces) {
        RECT bounds = rects.front();
        for (const RECT& rc : rects) ::UnionRect(&bounds, &bounds, &rc);
        ::InvalidateRect(window, &bounds, FALSE);
        return;
    }
    if (HRGN region = RegionOf(rects)) {
        ::InvalidateRgn(window, region, FALSE);
        ::DeleteObject(region);
    }
}

// Paints the rectangles into the window at once, as the paint of their update region would: in the pieces
// that region is made of (none painted twice where buttons overlap), or its bounding rectangle where they
// are more than a paint takes piece by piece. False where the manager cannot paint at once.
bool PaintAll(CPaintManagerUI* manager, const std::vector<RECT>& rects)
{
    RECT bound = rects.front();
    for (const RECT& rc : rects) ::UnionRect(&bound, &bound, &rc);
    if (rects.size() > detail::kMaxUpdatePieces) return manager->PaintAtOnce(&bound, 1);
    std::vector<RECT> pieces;
    if (HRGN region = RegionOf(rects)) {
        pieces = detail::PiecesOf(region);
        ::DeleteObject(region);
    }
    if (pieces.empty()) pieces.assign(1, bound);
    return manager->PaintAtOnce(pieces.data(), pieces.size());
}

std::map<const CPaintManagerUI*, OpenBatch>& Batches()
{
    static std::map<const CPaintManagerUI*, OpenBatch> batches;
    return batches;
}

// The manager's open batch, null when it has none.
OpenBatch* OpenBatchOf(const CPaintManagerUI* manager)
{
    auto& batches = Batches();
    if (batches.empty()) return nullptr;
    auto found = batches.find(manager);
    return found == batches.end() ? nullptr : &found->second;
}

} // namespace

namespace detail {

bool AddToInvalidateBatch(const CPaintManagerUI* manager, const RECT& rc)
{
    OpenBatch* batch = OpenBatchOf(manager);
    if (batch == nullptr) return false;
    // As a region takes it: the corners in order, an empty rectangle adds nothing.
    const RECT piece = { std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
                         std::max(rc.top, rc.bottom) };
    if (!::IsRectEmpty(&piece)) batch->rects.push_back(piece);
    return true;
}

bool AddLayoutRequestToInvalidateBatch(const CPaintManagerUI* manager)
{
    OpenBatch* batch = OpenBatchOf(manager);
    if (batch == nullptr) return false;
    batch->layoutRequested = true;
    return true;
}

void DropInvalidateBatch(const CPaintManagerUI* manager)
{
    auto found = Batches().find(manager);
    if (found != Batches().end()) Batches().erase(found);
}

} // namespace detail

CInvalidateBatchUI::CInvalidateBatchUI(CPaintManagerUI* manager, Repaint repaint) : m_manager(manager)
{
    if (m_manager == NULL) return;
    OpenBatch& batch = Batches()[m_manager];
    ++batch.depth;
    if (repaint == kPaintAtOnce) batch.paintAtOnce = true;
}

CInvalidateBatchUI::~CInvalidateBatchUI()
{
    if (m_manager == NULL) return;
    auto found = Batches().find(m_manager);
    if (found == Batches().end() || --found->second.depth > 0) return;
    const std::vector<RECT> rects = std::move(found->second.rects);
    const bool layoutRequested = found->second.layoutRequested;
    const bool paintAtOnce = found->second.paintAtOnce;
    Batches().erase(found);
    const HWND window = m_manager->GetPaintWindow();
    if (layoutRequested) m_manager->NeedUpdate();
    if (rects.empty() || window == NULL || !detail::WindowShown(window)) return;
    if (paintAtOnce && PaintAll(m_manager, rects)) return;
    InvalidateAll(window, rects);
}

} // namespace DuiLib
