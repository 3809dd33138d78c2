// The open invalidation batches, by paint manager (UI thread only, as all painting).
#include "PaintSupport.h"
#include "duilib/Core/UIInvalidateBatch.h"

#include <map>

namespace DuiLib {

namespace {

struct OpenBatch {
    int depth = 0;
    HRGN region = NULL;            // the rectangles collected so far
    bool layoutRequested = false;  // a control asked for a new layout (NeedUpdate)
};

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
    HRGN piece = ::CreateRectRgnIndirect(&rc);
    if (batch->region == NULL) {
        batch->region = piece;
    } else {
        ::CombineRgn(batch->region, batch->region, piece, RGN_OR);
        ::DeleteObject(piece);
    }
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
    if (found == Batches().end()) return;
    if (found->second.region) ::DeleteObject(found->second.region);
    Batches().erase(found);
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
    HRGN region = found->second.region;
    const bool layoutRequested = found->second.layoutRequested;
    Batches().erase(found);
    const HWND window = m_manager->GetPaintWindow();
    if (layoutRequested) m_manager->NeedUpdate();
    if (region == NULL) return;
    if (window && detail::WindowShown(window)) ::InvalidateRgn(window, region, FALSE);
    ::DeleteObject(region);
}

} // namespace DuiLib
