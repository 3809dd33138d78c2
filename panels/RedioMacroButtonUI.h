// A button of the macro editor's recording options. It behaves as a plain button; its "redioimage" is kept
// from the layouts that name it and not drawn.
#pragma once

#include "duilib/UIlib.h"

namespace DuiLib {

class CRedioMacroButtonUI : public CButtonUI {
public:
    static CControlUI* CreateControl();

    CRedioMacroButtonUI() = default;
    ~CRedioMacroButtonUI() override = default;

    LPCTSTR GetClass() const override;  // "RedioMacroButton"
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

    LPCTSTR GetRedioImage() const { return m_redioImage; }

private:
    CDuiString m_redioImage;
};

}  // namespace DuiLib
