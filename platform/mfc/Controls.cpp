/*
 * Turns the rich-edit calls into window messages sent to the bound control; they work only while
 * the wrapper holds a window handle.
 */
#include "mfc/Controls.h"

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2W& format)
{
    // The size tells the control that this is the CHARFORMAT2W layout; the caller still sets
    // dwMask to choose the fields that apply.
    format.cbSize = sizeof(format);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2W& format)
{
    format.cbSize = sizeof(format);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

void CRichEditCtrl::SetSel(long start, long end)
{
    // 0 and -1 select the whole text; equal values just place the caret, where ReplaceSel then
    // inserts.
    CHARRANGE range = { start, end };
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::ReplaceSel(const wchar_t* text, BOOL canUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

long CRichEditCtrl::GetTextLength() const
{
    GETTEXTLENGTHEX query = { GTL_NUMCHARS, 1200 };   // 1200: UTF-16
    return static_cast<long>(SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&query), 0));
}
