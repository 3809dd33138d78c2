/*
 * Shows the system's open or save dialog and keeps the chosen path. The constructor fills m_ofn,
 * which callers may adjust before DoModal; DoModal then sets the file buffer, filter and extension
 * itself and overwrites what was put there.
 */
#include "mfc/CFileDialog.h"

#include <vector>

#include "mfc/CWinApp.h"

namespace {
constexpr size_t kPathCapacity = 32768;   // room for long paths
}

CFileDialog::CFileDialog(BOOL openFileDialog, const wchar_t* defaultExtension, const wchar_t* fileName,
                         DWORD flags, const wchar_t* filter, CWnd* parent)
    : m_open(openFileDialog),
      m_defaultExtension(defaultExtension ? defaultExtension : L""),
      m_filter(ConvertFilter(filter)),
      m_fileName(fileName ? fileName : L"")
{
    ZeroMemory(&m_ofn, sizeof(m_ofn));
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

std::wstring CFileDialog::ConvertFilter(const wchar_t* filter)
{
    std::wstring converted(filter ? filter : L"");
    for (wchar_t& ch : converted) {
        if (ch == L'|')
            ch = L'\0';
    }
    // The system list ends with two zero characters; make sure it does even when "||" was left out.
    converted.push_back(L'\0');
    // "A|*.a" becomes A, zero, *.a and two zeros. A null or empty filter gives just the two zeros,
    // which DoModal recognizes by the size of 2.
    converted.push_back(L'\0');
    return converted;
}

INT_PTR CFileDialog::DoModal()
{
    std::vector<wchar_t> buffer(kPathCapacity, L'\0');
    // Copying at most 32767 characters keeps the last zero of the buffer as terminator.
    m_fileName.copy(buffer.data(), std::min(m_fileName.size(), kPathCapacity - 1));

    m_ofn.lpstrFile = buffer.data();
    m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    m_ofn.lpstrFilter = (m_filter.size() > 2) ? m_filter.c_str() : nullptr;
    m_ofn.lpstrDefExt = m_defaultExtension.empty() ? nullptr : m_defaultExtension.c_str();

    BOOL chosen = m_open ? GetOpenFileNameW(&m_ofn) : GetSaveFileNameW(&m_ofn);
    // The buffer ends with this call, so the public structure must not keep pointing to it.
    m_ofn.lpstrFile = nullptr;
    // On cancel or failure m_fileName keeps its earlier value.
    if (!chosen)
        return IDCANCEL;
    m_fileName = buffer.data();
    return IDOK;
}
