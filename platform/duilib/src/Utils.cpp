/*
 * Supplies the basic value types of the library: a rectangle, a wide string, a pointer array and a
 * string-to-pointer map. The string wraps a std::wstring, treats NULL text as empty or as no
 * match, and clamps out-of-range lengths instead of failing. The containers hold raw pointers and
 * do not free them on removal, so ownership stays with the caller. The map stores its keys twice,
 * in a lookup table and in an insertion-ordered list that serves access by index, and both must
 * change together.
 */
#include "duilib/Utils/Utils.h"
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <algorithm>

namespace DuiLib {

// Grows the rectangle to cover rc. An empty rc is not skipped: joining {0,0,0,0} to {10,10,20,20}
// gives {0,0,20,20}.
void CDuiRect::Join(const RECT& rc)
{
    if (rc.left < left) left = rc.left;
    if (rc.top < top) top = rc.top;
    if (rc.right > right) right = rc.right;
    if (rc.bottom > bottom) bottom = rc.bottom;
}

void CDuiRect::Normalize()
{
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

CDuiString::CDuiString(LPCTSTR lpsz, int nLen)
{
    Assign(lpsz, nLen);
}

// A negative nLength copies the whole text and a larger one is cut to the text's end: "hello" with
// 2 gives "he", with -1 or 9 "hello". The source must be null-terminated even when a length is
// given, because wcslen reads it first.
void CDuiString::Assign(LPCTSTR pstr, int nLength)
{
    if (pstr == NULL) { m_str.clear(); return; }
    size_t len = wcslen(pstr);
    if (nLength >= 0 && (size_t)nLength < len) len = (size_t)nLength;
    m_str.assign(pstr, len);
}

int CDuiString::Compare(LPCTSTR pstr) const
{
    return wcscmp(m_str.c_str(), pstr ? pstr : L"");
}

int CDuiString::CompareNoCase(LPCTSTR pstr) const
{
    return _wcsicmp(m_str.c_str(), pstr ? pstr : L"");
}

void CDuiString::MakeUpper()
{
    for (auto& c : m_str) c = (wchar_t)towupper(c);
}

void CDuiString::MakeLower()
{
    for (auto& c : m_str) c = (wchar_t)towlower(c);
}

CDuiString CDuiString::Left(int nLength) const
{
    if (nLength < 0) nLength = 0;
    if (nLength > GetLength()) nLength = GetLength();
    return CDuiString(m_str.substr(0, nLength));
}

CDuiString CDuiString::Mid(int iPos, int nLength) const
{
    if (iPos < 0) iPos = 0;
    if (iPos >= GetLength()) return CDuiString();
    // A negative length means the rest of the string: on "abcdef", Mid(2, -1) gives "cdef" and
    // Mid(4, 5) gives "ef".
    if (nLength < 0 || iPos + nLength > GetLength()) nLength = GetLength() - iPos;
    return CDuiString(m_str.substr(iPos, nLength));
}

CDuiString CDuiString::Right(int nLength) const
{
    if (nLength < 0) nLength = 0;
    if (nLength > GetLength()) nLength = GetLength();
    return CDuiString(m_str.substr(m_str.size() - nLength));
}

int CDuiString::Find(TCHAR ch, int iPos) const
{
    if (iPos < 0 || iPos > GetLength()) return -1;
    size_t p = m_str.find(ch, iPos);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CDuiString::Find(LPCTSTR pstr, int iPos) const
{
    // A start equal to the length is allowed; there just an empty pattern matches.
    if (pstr == NULL || iPos < 0 || iPos > GetLength()) return -1;
    size_t p = m_str.find(pstr, iPos);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CDuiString::ReverseFind(TCHAR ch) const
{
    size_t p = m_str.rfind(ch);
    return p == std::wstring::npos ? -1 : (int)p;
}

int CDuiString::Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo)
{
    // An empty pattern would match at each position without using up any text, so it is refused.
    if (pstrFrom == NULL || *pstrFrom == 0) return 0;
    std::wstring from(pstrFrom), to(pstrTo ? pstrTo : L"");
    int count = 0;
    size_t pos = 0;
    while ((pos = m_str.find(from, pos)) != std::wstring::npos) {
        m_str.replace(pos, from.size(), to);
        // Continuing behind the inserted text keeps a replacement that contains the pattern from
        // being matched again: "aba" with "a" to "aa" becomes "aabaa" and counts 2.
        pos += to.size();
        ++count;
    }
    return count;
}

static bool IsTrimSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

void CDuiString::TrimLeft()
{
    size_t i = 0;
    while (i < m_str.size() && IsTrimSpace(m_str[i])) ++i;
    m_str.erase(0, i);
}

void CDuiString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsTrimSpace(m_str[n - 1])) --n;
    m_str.resize(n);
}

// Formats into a separate buffer and assigns at the end, so arguments may point into this string's
// own text. A result of 300 characters fails at 256 and fits at 512.
int CDuiString::InnerFormat(LPCTSTR pstrFormat, va_list Args)
{
    if (pstrFormat == NULL) { m_str.clear(); return 0; }
    std::vector<wchar_t> buf(256);
    for (;;) {
        va_list copy;
        // Each attempt consumes its argument list, so a retry needs a fresh copy of Args.
        va_copy(copy, Args);
        int n = _vsnwprintf(buf.data(), buf.size(), pstrFormat, copy);
        va_end(copy);
        // A count equal to the buffer size leaves no room for the terminator and is retried like a
        // negative one.
        if (n >= 0 && (size_t)n < buf.size()) {
            m_str.assign(buf.data(), n);
            return n;
        }
        // This bounds the doubling when the call keeps failing; the string is then left empty and
        // -1 is returned.
        if (buf.size() > (1u << 24)) { m_str.clear(); return -1; }
        buf.resize(buf.size() * 2);
    }
}

int CDuiString::Format(LPCTSTR pstrFormat, ...)
{
    va_list args;
    va_start(args, pstrFormat);
    int n = InnerFormat(pstrFormat, args);
    va_end(args);
    return n;
}

int CDuiString::SmallFormat(LPCTSTR pstrFormat, ...)
{
    va_list args;
    va_start(args, pstrFormat);
    int n = InnerFormat(pstrFormat, args);
    va_end(args);
    return n;
}

int CStdPtrArray::Find(LPVOID p) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == p) return (int)i;
    return -1;
}

bool CStdPtrArray::SetAt(int iIndex, LPVOID pData)
{
    if (iIndex < 0 || iIndex >= GetSize()) return false;
    m_items[iIndex] = pData;
    return true;
}

bool CStdPtrArray::InsertAt(int iIndex, LPVOID pData)
{
    // An index equal to the size appends; larger or negative ones are refused below.
    if (iIndex == GetSize()) return Add(pData);
    if (iIndex < 0 || iIndex > GetSize()) return false;
    m_items.insert(m_items.begin() + iIndex, pData);
    return true;
}

bool CStdPtrArray::Remove(int iIndex)
{
    if (iIndex < 0 || iIndex >= GetSize()) return false;
    m_items.erase(m_items.begin() + iIndex);
    return true;
}

bool CStdPtrArray::Remove(int iIndex, int iCount)
{
    // A count of zero is accepted, even at the end, and removes nothing.
    if (iIndex < 0 || iCount < 0 || iIndex + iCount > GetSize()) return false;
    m_items.erase(m_items.begin() + iIndex, m_items.begin() + iIndex + iCount);
    return true;
}

LPVOID CStdStringPtrMap::Find(LPCTSTR key, bool) const
{
    if (key == NULL) return NULL;
    auto it = m_map.find(key);
    // NULL is returned for a missing key as well as for a key stored with a NULL pointer.
    return it == m_map.end() ? NULL : it->second;
}

bool CStdStringPtrMap::Insert(LPCTSTR key, LPVOID pData)
{
    // An existing key keeps its old pointer; Set is the call that replaces one.
    if (key == NULL || m_map.count(key)) return false;
    m_map[key] = pData;
    m_keys.push_back(key);
    return true;
}

// Hands back the replaced pointer so the caller can release it. NULL means the key was new, or had
// held NULL.
LPVOID CStdStringPtrMap::Set(LPCTSTR key, LPVOID pData)
{
    if (key == NULL) return NULL;
    auto it = m_map.find(key);
    if (it == m_map.end()) { Insert(key, pData); return NULL; }
    LPVOID old = it->second;
    it->second = pData;
    return old;
}

bool CStdStringPtrMap::Remove(LPCTSTR key)
{
    if (key == NULL) return false;
    auto it = m_map.find(key);
    if (it == m_map.end()) return false;
    m_map.erase(it);
    // The erase relies on the key being in m_keys, which holds because Insert fills both
    // containers. Later keys move down one index.
    m_keys.erase(std::find(m_keys.begin(), m_keys.end(), std::wstring(key)));
    return true;
}

LPCTSTR CStdStringPtrMap::GetAt(int iIndex) const
{
    if (iIndex < 0 || iIndex >= GetSize()) return NULL;
    // The pointer refers to the stored key itself, so it must not be kept across an Insert or
    // Remove.
    return m_keys[iIndex].c_str();
}

} // namespace DuiLib
