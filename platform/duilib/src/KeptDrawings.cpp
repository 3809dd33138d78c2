// Image attribute strings kept parsed, with the image each names, between paints. A light frame draws a
// few hundred images from a handful of strings; parsing a string and finding its image (the name resolved
// against the skin folder, two table look-ups) cost as much as blending a key-sized image. UI thread only,
// as all drawing.
#include "PaintSupport.h"

#include <cstdint>
#include <string>

namespace DuiLib {
namespace detail {

namespace {

// Direct-mapped by the strings' hash: a frame uses far fewer strings than this, and a string that lands on
// a taken slot replaces it (it is parsed again when the other comes back).
const size_t kSlots = 256;

struct Slot {
    const CPaintManagerUI* manager = NULL;
    unsigned version = 0;  // 0: empty
    UINT scale = 0;
    std::wstring image, modify;
    KeptDrawing drawing;
};

Slot g_slots[kSlots];
unsigned g_version = 1;  // raised by ForgetKeptDrawings; slots of an older one are stale

size_t SlotOf(const CPaintManagerUI* manager, LPCTSTR image, LPCTSTR modify)
{
    uint32_t h = 2166136261u;  // FNV-1a
    for (LPCTSTR p = image; *p; ++p) h = (h ^ uint32_t(*p)) * 16777619u;
    h = (h ^ 0xFFFFu) * 16777619u;
    for (LPCTSTR p = modify; *p; ++p) h = (h ^ uint32_t(*p)) * 16777619u;
    h ^= uint32_t(reinterpret_cast<uintptr_t>(manager) >> 4);
    return h % kSlots;
}

bool Holds(const Slot& slot, const CPaintManagerUI* manager, UINT scale, LPCTSTR image, LPCTSTR modify)
{
    return slot.version == g_version && slot.manager == manager && slot.scale == scale && slot.image == image &&
           slot.modify == modify;
}

void Fill(Slot& slot, CPaintManagerUI* manager, UINT scale, LPCTSTR image, LPCTSTR modify)
{
    slot.version = g_version;
    slot.manager = manager;
    slot.scale = scale;
    slot.image = image;
    slot.modify = modify;
    KeptDrawing& drawing = slot.drawing;
    drawing.info.Parse(image, modify);
    drawing.image = NULL;
    drawing.dest = drawing.info.rcDest;
    drawing.corner = drawing.info.rcCorner;
    manager->GetDPIObj()->Scale(&drawing.dest);
    manager->GetDPIObj()->Scale(&drawing.corner);
}

}  // namespace

const KeptDrawing* FindKeptDrawing(CPaintManagerUI* manager, LPCTSTR image, LPCTSTR modify)
{
    if (manager == NULL || image == NULL || *image == 0) return NULL;
    if (modify == NULL) modify = L"";
    const UINT scale = manager->GetDPIObj()->GetScale();
    Slot& slot = g_slots[SlotOf(manager, image, modify)];
    if (!Holds(slot, manager, scale, image, modify)) Fill(slot, manager, scale, image, modify);
    KeptDrawing& drawing = slot.drawing;
    if (drawing.info.sImageName.IsEmpty()) return NULL;
    // An image that could not be loaded is asked for again (its manager remembers the failure until images
    // are let go).
    if (drawing.image == NULL)
        drawing.image = manager->GetImageEx(drawing.info.sImageName, drawing.info.sResType, drawing.info.dwMask,
                                            drawing.info.bHSL);
    return drawing.image != NULL ? &drawing : NULL;
}

void ForgetKeptDrawings()
{
    if (++g_version == 0) {
        // Wrapped round: no slot may match by chance.
        for (Slot& slot : g_slots) slot.version = 0;
        g_version = 1;
    }
}

}  // namespace detail
}  // namespace DuiLib
