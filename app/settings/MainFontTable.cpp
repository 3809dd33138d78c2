/*
 * Empties the paint manager's shared and own font lists, then fills numbers 0 to 31; the given
 * face reaches only numbers 0 to 9 and the default font.
 */
#include "app/settings/MainFontTable.h"

void BuildMainFontTable(DuiLib::CPaintManagerUI& pm, LPCTSTR face)
{
    pm.RemoveAllFonts(true);
    pm.RemoveAllFonts(false);
    pm.AddFont(0, face, 30, false, false, false, true);
    pm.SetDefaultFont(face, 14, false, false, false, true);
    // Sizes run from 12 to 28: number 5 (i = 4) is size 20.
    for (int i = 0; i < 9; ++i)
        pm.AddFont(1 + i, face, 12 + 2 * i, false, false, false, true);
    for (int i = 0; i < 10; ++i)
        pm.AddFont(10 + i, _T("MiSans Light"), 12 + 2 * i, false, false, false, true);
    for (int i = 0; i < 10; ++i)
        pm.AddFont(20 + i, _T("MiSans"), 12 + 2 * i, false, false, false, true);
    pm.AddFont(30, _T("MiSans"), 13, false, false, false, true);
    pm.AddFont(31, _T("MiSans"), 8, false, false, false, true);
}
