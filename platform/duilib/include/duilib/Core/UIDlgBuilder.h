// CDialogBuilder: builds a control tree from an XML layout (a file relative to
// the resource path, a name of the resource index, or XML text starting with '<').
#pragma once

#include "duilib/Core/UIControl.h"

namespace DuiLib {

// Asked for every element name that neither the layer nor the control factory knows.
class IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() {}
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

class UILIB_API CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // Returns the root control, or NULL (with a log line) when the layout cannot be read.
    // The "Window" element's attributes (size, caption, sizebox, ...) apply to pManager while it has no
    // root yet (the window's own layout); its Font, Image, Default and Style entries always apply.
    CControlUI* Create(STRINGorID xml, LPCTSTR type = NULL, IDialogBuilderCallback* pCallback = NULL,
                       CPaintManagerUI* pManager = NULL, CControlUI* pParent = NULL);
    // Builds again from the document loaded by the last Create.
    CControlUI* Create(IDialogBuilderCallback* pCallback = NULL, CPaintManagerUI* pManager = NULL,
                       CControlUI* pParent = NULL);

    void GetLastErrorMessage(LPTSTR pstrMessage, SIZE_T cchMax) const;
    void GetLastErrorLocation(LPTSTR pstrSource, SIZE_T cchMax) const;
    CDuiString GetLastError() const;

    // Creates a control of a built-in class by tag ("Button", "HorizontalLayout", ...); NULL if unknown.
    static CControlUI* CreateBuiltinControl(LPCTSTR pstrClass);

private:
    struct Impl;
    Impl* m_pImpl;
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;
};

} // namespace DuiLib
