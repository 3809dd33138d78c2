// Collects the rectangles the controls of one paint manager invalidate while it lives and asks the window
// for one repaint of them all when it ends (batches nest; the outermost one asks). A light frame recolours
// many small buttons at once: one request instead of one per button. A batch made to paint at once draws
// them into the window as it ends, where the manager can (see CPaintManagerUI::PaintAtOnce), and asks for
// a repaint only where it cannot: a light frame then costs its drawing and no round of the window system.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CInvalidateBatchUI {
public:
    enum Repaint { kRepaintLater, kPaintAtOnce };
    explicit CInvalidateBatchUI(CPaintManagerUI* manager, Repaint repaint = kRepaintLater);
    ~CInvalidateBatchUI();
    CInvalidateBatchUI(const CInvalidateBatchUI&) = delete;
    CInvalidateBatchUI& operator=(const CInvalidateBatchUI&) = delete;

private:
    CPaintManagerUI* m_manager;
};

} // namespace DuiLib
