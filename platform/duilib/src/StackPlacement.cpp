// Places a container's children one after another along one axis: the vertical layout stacks them top to bottom, the
// horizontal one left to right. Children with a fixed size along the axis keep it; the rest share what is left.
#include "ManagerImpl.h"
#include "SizeLimits.h"
#include <algorithm>

namespace DuiLib {

using detail::ClampToLimits;

namespace {

enum class Align { Start, Center, End };

// Reads sizes, paddings and limits along the stacking axis ("main") and across it ("cross").
struct StackAxis {
    bool vertical;

    LONG& Main(SIZE& s) const { return vertical ? s.cy : s.cx; }
    LONG& Cross(SIZE& s) const { return vertical ? s.cx : s.cy; }
    int MainLead(const RECT& r) const { return vertical ? r.top : r.left; }
    int MainTrail(const RECT& r) const { return vertical ? r.bottom : r.right; }
    int CrossLead(const RECT& r) const { return vertical ? r.left : r.top; }
    int CrossTrail(const RECT& r) const { return vertical ? r.right : r.bottom; }
    int MainPadding(const RECT& pad) const { return MainLead(pad) + MainTrail(pad); }
    int CrossPadding(const RECT& pad) const { return CrossLead(pad) + CrossTrail(pad); }

    int ClampMain(CControlUI* p, int v) const
    {
        return vertical ? ClampToLimits(v, p->GetMinHeight(), p->GetMaxHeight())
                        : ClampToLimits(v, p->GetMinWidth(), p->GetMaxWidth());
    }
    int ClampCross(CControlUI* p, int v) const
    {
        return vertical ? ClampToLimits(v, p->GetMinWidth(), p->GetMaxWidth())
                        : ClampToLimits(v, p->GetMinHeight(), p->GetMaxHeight());
    }
    // A rectangle from its start and length along each axis.
    RECT Rect(int mainStart, int mainLength, int crossStart, int crossLength) const
    {
        if (vertical) return { crossStart, mainStart, crossStart + crossLength, mainStart + mainLength };
        return { mainStart, crossStart, mainStart + mainLength, crossStart + crossLength };
    }
};

Align HorizontalAlign(UINT a) { return a == DT_CENTER ? Align::Center : a == DT_RIGHT ? Align::End : Align::Start; }
Align VerticalAlign(UINT a) { return a == DT_VCENTER ? Align::Center : a == DT_BOTTOM ? Align::End : Align::Start; }

// Offset of something `used` long inside `room` for the alignment.
int AlignedOffset(Align align, int room, int used)
{
    if (align == Align::Center) return (room - used) / 2;
    if (align == Align::End) return room - used;
    return 0;
}

} // namespace

void CContainerUI::PlaceStacked(RECT rc, bool bNeedInvalidate, bool vertical)
{
    const StackAxis axis{ vertical };
    CControlUI::SetPos(rc, bNeedInvalidate);
    rc = GetClientPos();
    if (m_items.IsEmpty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    SIZE available = { rc.right - rc.left, rc.bottom - rc.top };
    const int mainAvailable = axis.Main(available);
    const int crossAvailable = axis.Cross(available);
    const int childPadding = GetChildPadding();
    const Align mainAlign = vertical ? VerticalAlign(m_iChildVAlign) : HorizontalAlign(m_iChildAlign);
    const Align crossAlign = vertical ? HorizontalAlign(m_iChildAlign) : VerticalAlign(m_iChildVAlign);
    // Without a scroll bar across the axis a child may not reach past the container.
    const bool crossScrolls = (vertical ? m_pHorizontalScrollBar : m_pVerticalScrollBar) != NULL;

    // Pass 1: fixed lengths and the number of stretching children.
    int stretching = 0, fixedLength = 0, counted = 0;
    for (int i = 0; i < m_items.GetSize(); ++i) {
        CControlUI* p = GetItemAt(i);
        if (!p->IsVisible() || p->IsFloat()) continue;
        SIZE sz = p->EstimateSize(available);
        if (axis.Main(sz) == 0) ++stretching;
        else fixedLength += axis.ClampMain(p, axis.Main(sz));
        fixedLength += axis.MainPadding(p->GetPadding());
        ++counted;
    }
    if (counted > 1) fixedLength += (counted - 1) * childPadding;

    int share = 0, remainder = 0;
    if (stretching > 0) {
        const int free = std::max<int>(0, mainAvailable - fixedLength);
        share = free / stretching;
        remainder = free - share * stretching;
    }
    SIZE scroll = GetScrollPos();
    int position = axis.MainLead(rc) - axis.Main(scroll);
    if (stretching == 0 && fixedLength < mainAvailable)
        position += AlignedOffset(mainAlign, mainAvailable, fixedLength);
    const int crossStart = axis.CrossLead(rc) - axis.Cross(scroll);

    // Pass 2: place the children.
    SIZE needed = { 0, 0 };
    int stretched = 0, placed = 0;
    PlaceChildren([&](CControlUI* p) {
        const RECT pad = p->GetPadding();
        SIZE sz = p->EstimateSize(available);
        LONG& length = axis.Main(sz);
        LONG& breadth = axis.Cross(sz);
        if (length == 0) {
            ++stretched;
            length = share + (stretched == stretching ? remainder : 0);
        }
        length = axis.ClampMain(p, length);
        const int crossRoom = std::max<int>(0, crossAvailable - axis.CrossPadding(pad));
        if (breadth == 0) breadth = crossRoom;
        breadth = axis.ClampCross(p, breadth);
        if (!crossScrolls) breadth = std::min<int>(breadth, crossRoom);

        const int across = crossStart + axis.CrossLead(pad) +
                           AlignedOffset(crossAlign, crossAvailable - axis.CrossPadding(pad), breadth);
        if (placed > 0) position += childPadding;
        p->SetPos(axis.Rect(position + axis.MainLead(pad), length, across, breadth), bNeedInvalidate);
        position += length + axis.MainPadding(pad);
        axis.Main(needed) += length + axis.MainPadding(pad) + (placed > 0 ? childPadding : 0);
        axis.Cross(needed) = std::max<int>(axis.Cross(needed), breadth + axis.CrossPadding(pad));
        ++placed;
    });
    ProcessScrollBar(rc, needed.cx, needed.cy);
}

} // namespace DuiLib
