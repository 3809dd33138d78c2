/*
 * Implements the formatting, resource loading and searching of the string on top of std::wstring.
 * Positions are int with -1 for "not found", and out-of-range arguments are clamped or give an
 * empty result instead of throwing.
 */
#include "mfc/CString.h"

#include <cstdarg>
#include <cwchar>
#include <vector>

void CString::Format(const wchar_t* format, ...)
{
    std::vector<wchar_t> buffer(256);
    for (;;) {
        // The argument list is started anew for each try, because vswprintf uses it up.
        va_list args;
        va_start(args, format);
        int written = vswprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
            m_text.assign(buffer.data(), static_cast<size_t>(written));
            return;
        }
        // vswprintf reports truncation only as a failure: grow until the text fits, within reason.
        if (buffer.size() >= (1u << 20)) {
            // The buffer grows from 256 by fours: 1024, 4096 and so on up to 1048576. When that
            // try fails too, the string ends up empty.
            m_text.clear();
            return;
        }
        buffer.resize(buffer.size() * 4);
    }
}

bool CString::LoadString(UINT id)
{
    const wchar_t* resource = nullptr;
    // With a zero buffer length LoadStringW hands out a pointer to the resource text itself.
    int length = ::LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || !resource) {
        m_text.clear();
        return false;
    }
    // Resource strings are not zero-terminated, so the returned length sets the end of the copy.
    m_text.assign(resource, static_cast<size_t>(length));
    return true;
}

int CString::ReverseFind(wchar_t ch) const
{
    size_t pos = m_text.rfind(ch);
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const wchar_t* text, int start) const
{
    // A start equal to the length is allowed; only an empty search text is found there.
    if (start < 0 || static_cast<size_t>(start) > m_text.size())
        return -1;
    size_t pos = m_text.find(text, static_cast<size_t>(start));
    return pos == std::wstring::npos ? -1 : static_cast<int>(pos);
}

CString CString::Left(int count) const
{
    if (count <= 0)
        return CString();
    return CString(m_text.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    if (first < 0)
        first = 0;
    if (static_cast<size_t>(first) >= m_text.size())
        return CString();
    return CString(m_text.substr(static_cast<size_t>(first)));
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    // A negative start is moved to 0 without shortening the count: Mid(-2, 3) of "abcdef" gives
    // "abc". A count past the end stops at the end.
    if (count <= 0 || static_cast<size_t>(first) >= m_text.size())
        return CString();
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}
