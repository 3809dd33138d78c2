// Collects the rectangles the controls of one paint manager invalidate while it lives and asks the window
// for one repaint of them all when it ends (batches nest; the outermost one asks). A light frame recolours
// many small buttons at once: one request instead of one per button.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CInvalidateBatchUI {
public:
    explicit CInvalidateBatchUI(CPaintManagerUI* manager);
    ~CInvalidateBatchUI();
    CInvalidateBatchUI(const CInvalidateBatchUI&) = delete;
    CInvalidateBatchUI& operator=(const CInvalidateBatchUI&) = delete;

private:
    CPaintManagerUI* m_manager;
};

} // namespace DuiLib
