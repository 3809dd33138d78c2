// CRichEditUI: the layer's rich-edit field. Only plain text is used by the
// program, so it is an edit that allows several lines and a placeholder.
#pragma once

#include "duilib/Control/UIEdit.h"

namespace DuiLib {

class UILIB_API CRichEditUI : public CEditUI {
public:
    CRichEditUI();

    LPCTSTR GetClass() const override;               // "RichEditUI"
    LPVOID GetInterface(LPCTSTR pstrName) override;  // "RichEdit"

    bool IsMultiLine() const;
    void SetMultiLine(bool bMultiLine);
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

protected:
    bool m_bMultiLine;
};

} // namespace DuiLib
