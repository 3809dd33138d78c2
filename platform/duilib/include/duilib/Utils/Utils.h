// Small value types of the UI layer: the wide string, geometry helpers,
// a pointer array and a string-keyed pointer map.
#pragma once

#include "duilib/Core/UIDefine.h"
#include <string>
#include <vector>
#include <map>

namespace DuiLib {

// A resource named either by string or by numeric id (ids are kept for
// signature compatibility; only string names are resolved).
class UILIB_API STRINGorID {
public:
    // Keeps the caller's pointer without copying the text, so the string has to outlive this
    // object.
    STRINGorID(LPCTSTR lpString) : m_lpstr(lpString) {}
    // MAKEINTRESOURCE stores the id in the pointer value itself, so m_lpstr then holds a small
    // number and must not be read as text.
    STRINGorID(UINT nID) : m_lpstr(MAKEINTRESOURCE(nID)) {}
    LPCTSTR m_lpstr;
};

class UILIB_API CDuiPoint : public tagPOINT {
public:
    CDuiPoint() { x = y = 0; }
    CDuiPoint(const POINT& src) { x = src.x; y = src.y; }
    CDuiPoint(long _x, long _y) { x = _x; y = _y; }
    // Unpacks the packed coordinates of a mouse message. The casts to short keep the sign: a low
    // word of 0xFFF6 becomes -10, not 65526, which matters for points left of or above the origin.
    CDuiPoint(LPARAM lParam) { x = (short)LOWORD(lParam); y = (short)HIWORD(lParam); }
};

class UILIB_API CDuiSize : public tagSIZE {
public:
    CDuiSize() { cx = cy = 0; }
    CDuiSize(const SIZE& src) { cx = src.cx; cy = src.cy; }
    CDuiSize(const RECT rc) { cx = rc.right - rc.left; cy = rc.bottom - rc.top; }
    CDuiSize(long _cx, long _cy) { cx = _cx; cy = _cy; }
};

// Adds no data members to tagRECT, which is why the methods can hand this straight to the Win32
// rectangle functions.
class UILIB_API CDuiRect : public tagRECT {
public:
    CDuiRect() { left = top = right = bottom = 0; }
    CDuiRect(const RECT& src) { left = src.left; top = src.top; right = src.right; bottom = src.bottom; }
    CDuiRect(long iLeft, long iTop, long iRight, long iBottom) { left = iLeft; top = iTop; right = iRight; bottom = iBottom; }
    int GetWidth() const { return right - left; }
    int GetHeight() const { return bottom - top; }
    void Empty() { left = top = right = bottom = 0; }
    // Tests for four zero coordinates, not for zero area: (5,5,5,5) has no width or height, yet it
    // is not null.
    bool IsNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    void Join(const RECT& rc);
    // Moves the rectangle to the origin and keeps its size: (10,20,110,70) becomes (0,0,100,50).
    void ResetOffset() { ::OffsetRect(this, -left, -top); }
    void Normalize();
    void Offset(int cx, int cy) { ::OffsetRect(this, cx, cy); }
    void Inflate(int cx, int cy) { ::InflateRect(this, cx, cy); }
    void Deflate(int cx, int cy) { ::InflateRect(this, -cx, -cy); }
    // Grows this rectangle to the smallest one enclosing both. UnionRect ignores an empty operand,
    // so joining an empty rectangle does not stretch the result towards its corner.
    void Union(CDuiRect& rc) { ::UnionRect(this, this, &rc); }
};

// The wide string used for every text, path and name.
class UILIB_API CDuiString {
public:
    enum { MAX_LOCAL_STRING_LEN = 63 };

    CDuiString() {}
    CDuiString(TCHAR ch) : m_str(1, ch) {}
    CDuiString(const CDuiString& src) : m_str(src.m_str) {}
    CDuiString(LPCTSTR lpsz, int nLen = -1);
    CDuiString(const std::wstring& s) : m_str(s) {}
    ~CDuiString() {}

    void Empty() { m_str.clear(); }
    int GetLength() const { return (int)m_str.size(); }
    bool IsEmpty() const { return m_str.empty(); }
    // No range check is made: nIndex must lie between 0 and GetLength() - 1.
    TCHAR GetAt(int nIndex) const { return m_str[nIndex]; }
    // A null pointer leaves the text unchanged, which also makes operator+ and operator+= with a
    // null pointer harmless.
    void Append(LPCTSTR pstr) { if (pstr) m_str += pstr; }
    void Assign(LPCTSTR pstr, int nLength = -1);
    // The pointer belongs to m_str and stays valid until this string is next modified or
    // destroyed; callers that keep the text longer need a copy.
    LPCTSTR GetData() const { return m_str.c_str(); }
    const std::wstring& str() const { return m_str; }

    void SetAt(int nIndex, TCHAR ch) { m_str[nIndex] = ch; }
    operator LPCTSTR() const { return m_str.c_str(); }

    TCHAR operator[](int nIndex) const { return m_str[nIndex]; }
    const CDuiString& operator=(const CDuiString& src) { m_str = src.m_str; return *this; }
    const CDuiString& operator=(LPCTSTR pstr) { Assign(pstr); return *this; }
    const CDuiString& operator=(const TCHAR ch) { m_str.assign(1, ch); return *this; }
    CDuiString operator+(const CDuiString& src) const { return CDuiString(m_str + src.m_str); }
    CDuiString operator+(LPCTSTR pstr) const { CDuiString r(*this); r.Append(pstr); return r; }
    CDuiString operator+(TCHAR ch) const { CDuiString r(*this); r.m_str += ch; return r; }
    const CDuiString& operator+=(const CDuiString& src) { m_str += src.m_str; return *this; }
    const CDuiString& operator+=(LPCTSTR pstr) { Append(pstr); return *this; }
    const CDuiString& operator+=(const TCHAR ch) { m_str += ch; return *this; }

    bool operator==(LPCTSTR str) const { return Compare(str) == 0; }
    bool operator!=(LPCTSTR str) const { return Compare(str) != 0; }
    // Compares the two strings directly with their stored lengths, while the overloads taking a
    // raw pointer go through Compare.
    bool operator==(const CDuiString& str) const { return m_str == str.m_str; }
    bool operator!=(const CDuiString& str) const { return m_str != str.m_str; }
    bool operator<=(LPCTSTR str) const { return Compare(str) <= 0; }
    bool operator<(LPCTSTR str) const { return Compare(str) < 0; }
    bool operator>=(LPCTSTR str) const { return Compare(str) >= 0; }
    bool operator>(LPCTSTR str) const { return Compare(str) > 0; }

    int Compare(LPCTSTR pstr) const;
    int CompareNoCase(LPCTSTR pstr) const;

    void MakeUpper();
    void MakeLower();

    CDuiString Left(int nLength) const;
    CDuiString Mid(int iPos, int nLength = -1) const;
    CDuiString Right(int nLength) const;

    // Positions are character indices; -1 when not found.
    int Find(TCHAR ch, int iPos = 0) const;
    int Find(LPCTSTR pstr, int iPos = 0) const;
    int ReverseFind(TCHAR ch) const;
    int Replace(LPCTSTR pstrFrom, LPCTSTR pstrTo);

    // Removes leading/trailing white space (space, tab, CR, LF).
    void TrimLeft();
    void TrimRight();
    void Trim() { TrimLeft(); TrimRight(); }

    int __cdecl Format(LPCTSTR pstrFormat, ...);
    int __cdecl SmallFormat(LPCTSTR pstrFormat, ...);
    int InnerFormat(LPCTSTR pstrFormat, va_list Args);

private:
    std::wstring m_str;
};

// Lets a literal stand on the left, as in L"a" + name, where no member operator could apply.
inline CDuiString operator+(LPCTSTR a, const CDuiString& b) { return CDuiString(a) + b; }

// Growable array of untyped pointers (does not own them).
class UILIB_API CStdPtrArray {
public:
    // Reserves capacity but adds no elements, so GetSize() is still 0 afterwards. A negative size
    // counts as 0, since reserve would otherwise receive a huge unsigned number.
    CStdPtrArray(int iPreallocSize = 0) { m_items.reserve(iPreallocSize > 0 ? iPreallocSize : 0); }
    void Empty() { m_items.clear(); }
    // New slots are filled with NULL. Shrinking drops the pointers at the end without freeing what
    // they point to.
    void Resize(int iSize) { m_items.resize(iSize, NULL); }
    bool IsEmpty() const { return m_items.empty(); }
    int Find(LPVOID iIndex) const;
    bool Add(LPVOID pData) { m_items.push_back(pData); return true; }
    bool SetAt(int iIndex, LPVOID pData);
    bool InsertAt(int iIndex, LPVOID pData);
    bool Remove(int iIndex);
    bool Remove(int iIndex, int iCount);
    int GetSize() const { return (int)m_items.size(); }
    // Returns NULL for an empty array because there is no first element to point to. The pointer
    // goes stale once the vector reallocates, for instance through Add.
    LPVOID* GetData() { return m_items.empty() ? NULL : &m_items[0]; }
    // An index out of range gives NULL, the same answer as a stored NULL; compare with GetSize()
    // where the difference matters.
    LPVOID GetAt(int iIndex) const { return (iIndex >= 0 && iIndex < GetSize()) ? m_items[iIndex] : NULL; }
    LPVOID operator[](int nIndex) const { return GetAt(nIndex); }

private:
    std::vector<LPVOID> m_items;
};

// String-keyed map of untyped pointers, kept in insertion order.
class UILIB_API CStdStringPtrMap {
public:
    LPVOID Find(LPCTSTR key, bool optimize = true) const;
    bool Insert(LPCTSTR key, LPVOID pData);
    LPVOID Set(LPCTSTR key, LPVOID pData);
    bool Remove(LPCTSTR key);
    void RemoveAll() { m_keys.clear(); m_map.clear(); }
    int GetSize() const { return (int)m_keys.size(); }
    LPCTSTR GetAt(int iIndex) const;
    LPCTSTR operator[](int nIndex) const { return GetAt(nIndex); }

private:
    // Holds the order for access by index, while m_map finds the value by key. GetSize() counts
    // this list, so each change to the keys has to reach both containers.
    std::vector<std::wstring> m_keys;
    std::map<std::wstring, LPVOID> m_map;
};

} // namespace DuiLib
