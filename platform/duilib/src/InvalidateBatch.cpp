// The open invalidation batches, by paint manager (UI thread only, as all painting).
#include "PaintSupport.h"
#include "duilib/Core/UIInvalidateBatch.h"

#include <map>
#include <vector>

namespace DuiLib {

namespace {

struct OpenBatch {
    int depth = 0;
    std::vector<RECT> rects;       // collected so far
    bool layoutRequested = false;  // a control asked for a new layout (NeedUpdate)
};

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
    HRGN region = ::CreateRectRgnIndirect(&rects.front());
    if (region == NULL) return;
    for (size_t i = 1; i < rects.size(); ++i) {
        HRGN piece = ::CreateRectRgnIndirect(&rects[i]);
        if (piece == NULL) continue;
        ::CombineRgn(region, region, piece, RGN_OR);
        ::DeleteObject(piece);
    }
    ::InvalidateRgn(window, region, FALSE);
    ::DeleteObject(region);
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
    batch->rects.push_back(rc);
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

CInvalidateBatchUI::CInvalidateBatchUI(CPaintManagerUI* manager) : m_manager(manager)
{
    if (m_manager) ++Batches()[m_manager].depth;
}

CInvalidateBatchUI::~CInvalidateBatchUI()
{
    if (m_manager == NULL) return;
    auto found = Batches().find(m_manager);
    if (found == Batches().end() || --found->second.depth > 0) return;
    const std::vector<RECT> rects = std::move(found->second.rects);
    const bool layoutRequested = found->second.layoutRequested;
    Batches().erase(found);
    const HWND window = m_manager->GetPaintWindow();
    if (layoutRequested) m_manager->NeedUpdate();
    if (!rects.empty() && window && detail::WindowShown(window)) InvalidateAll(window, rects);
}

} // namespace DuiLib
