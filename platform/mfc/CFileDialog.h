// The file-open and file-save dialog, with the filter written as "Name|pattern|Name|pattern||".
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension = nullptr, const wchar_t* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const wchar_t* filter = nullptr,
                CWnd* parent = nullptr);

    // IDOK when the user chose a file, IDCANCEL otherwise.
    INT_PTR DoModal();
    CString GetPathName() const { return CString(m_fileName.c_str()); }

    // "A|*.a|B|*.b||" becomes the double-zero-terminated list the system dialog takes.
    static std::wstring ConvertFilter(const wchar_t* filter);

    OPENFILENAMEW m_ofn;

private:
    BOOL m_open;
    std::wstring m_defaultExtension;
    std::wstring m_filter;
    std::wstring m_fileName;
};
