// Arranges children in a grid of equal cells, row by row.
#pragma once

#include "duilib/Core/UIContainer.h"

namespace DuiLib {

class UILIB_API CTileLayoutUI : public CContainerUI {
public:
    CTileLayoutUI();

    LPCTSTR GetClass() const override;               // "TileLayoutUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "TileLayout"

    void SetPos(RECT rc, bool bNeedInvalidate = true) override;

    SIZE GetItemSize() const;
    void SetItemSize(SIZE szItem);                   // layout units; 0 width = from columns
    int GetColumns() const;
    void SetColumns(int nCols);

    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    SIZE m_szItem;
    int m_nColumns;
};

} // namespace DuiLib
