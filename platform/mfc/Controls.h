// Wrappers of the standard controls the dialogs use: edit box, button and rich edit.
#pragma once

#include <windows.h>
#include <richedit.h>

#include "mfc/CWnd.h"

// Edit box. LimitText restricts what the user can enter; it does not shorten text set by the
// program.
class CEdit : public CWnd {
public:
    void LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0); }
};

// Check boxes and radio buttons use the BST_ values for their state, with BST_CHECKED equal to 1.
class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

// Rich edit control. A template naming "RichEdit20W" needs that class registered, which
// AfxInitRichEdit2 does, before its dialog is created.
class CRichEditCtrl : public CWnd {
public:
    BOOL SetDefaultCharFormat(CHARFORMAT2W& format);
    BOOL SetSelectionCharFormat(CHARFORMAT2W& format);
    void SetSel(long start, long end);
    void ReplaceSel(const wchar_t* text, BOOL canUndo = FALSE);
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Scrolls relative to the current position; negative lines scroll up.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    long GetTextLength() const;
};
