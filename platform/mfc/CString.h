// Wide string of the dialog layer: the small part of a CString that the updater uses.
#pragma once

#include <windows.h>

#include <string>

// Holds its text in one std::wstring and converts implicitly from and to wide-character pointers,
// so it can be passed straight to Windows calls. A null pointer counts as empty text when
// constructing, assigning, appending, joining or comparing. Pointers it hands out stay valid only
// until the string is changed or destroyed.
class CString {
public:
    CString() = default;
    CString(const wchar_t* text) : m_text(text ? text : L"") {}
    // Copies exactly length characters, embedded zeros included, so text must hold at least that
    // many.
    CString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, length) : std::wstring()) {}
    CString(const std::wstring& text) : m_text(text) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // Throws std::out_of_range outside the text; a negative index turns into a huge size_t and
    // throws as well.
    wchar_t GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }

    // Variadic calls such as Format do not apply this conversion; pass GetString() there.
    operator const wchar_t*() const { return m_text.c_str(); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    const std::wstring& Str() const { return m_text; }

    // printf-style formatting; wide strings are passed with "%ls".
    void Format(const wchar_t* format, ...);
    // Loads a string resource of the program; false when it is missing.
    bool LoadString(UINT id);

    int ReverseFind(wchar_t ch) const;
    int Find(const wchar_t* text, int start = 0) const;
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    CString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
    CString& operator+=(const wchar_t* text) { m_text += text ? text : L""; return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_text + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    // Without this overload, comparing with a literal would be ambiguous between converting the
    // literal to CString and converting the CString to a pointer.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }

private:
    std::wstring m_text;
};
