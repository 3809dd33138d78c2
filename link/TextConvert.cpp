/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, and holds helpers for blank checks,
 * file names, indexed names and timestamp names. Each conversion calls the Windows API twice,
 * first to measure the result and then to fill a buffer of exactly that length. The std::string
 * and std::wstring conversions give an empty string for empty input or a failed measurement, so a
 * caller cannot tell the two apart. Nothing is kept between calls.
 */
#include "link/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>

std::wstring Utf8ToWide(const std::string& utf8)
{
    // The API fails on a length of 0, so empty text is answered before it is asked.
    if (utf8.empty())
        return std::wstring();
    // The explicit length means no terminator is counted, and zero characters inside the text are
    // converted like others.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], length);
    return wide;
}

std::wstring Utf8ToDuiString(const std::string& utf8)
{
    return Utf8ToWide(utf8);
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string utf8(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &utf8[0], length, nullptr, nullptr);
    return utf8;
}

std::string WideToUtf8(const wchar_t* text)
{
    // Building a std::wstring from a null pointer is undefined, so null becomes empty text here.
    return text == nullptr ? std::string() : WideToUtf8(std::wstring(text));
}

char* WideToAnsiAlloc(const wchar_t* text)
{
    if (text == nullptr)
        return nullptr;
    // Length -1 makes the API count the terminator as well: "ab" gives 3, so the buffer below has
    // 5 bytes.
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A failed measurement still yields a 3-byte buffer, all zero, which reads as an empty string.
    const size_t size = (length > 0 ? static_cast<size_t>(length) : 1) + 2;
    // The parentheses zero the buffer; nothrow makes a failed allocation return null, so null does
    // not only mean null text.
    char* buffer = new (std::nothrow) char[size]();
    if (buffer != nullptr && length > 0)
        WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, length, nullptr, nullptr);
    return buffer;
}

std::string FormatHex8(uint32_t value)
{
    // Eight digits and the terminator; 255 gives "000000FF".
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%08X", static_cast<unsigned>(value));
    return digits;
}

void RemoveChar(char* text, char c)
{
    if (text == nullptr)
        return;
    // The write position never passes the read position, so no unread character is overwritten.
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (*in != c)
            *out++ = *in;
    }
    *out = '\0';
}

bool IsBlankText(const wchar_t* text)
{
    if (text == nullptr)
        return true;
    for (; *text != L'\0'; ++text) {
        if (!std::iswspace(static_cast<wint_t>(*text)))
            return false;
    }
    return true;
}

void ZeroBytes(void* buffer, size_t count)
{
    if (buffer != nullptr)
        std::memset(buffer, 0, count);
}

std::wstring GetFileNamePart(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // Searched after the folder is cut off, so a dot in a folder name does not count. Only the
    // last extension goes: "a.tar.gz" gives "a.tar", and ".cfg" gives an empty name.
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

bool SplitIndexedName(const std::wstring& name, std::wstring& prefix, int& index)
{
    const size_t underscore = name.find_last_of(L'_');
    if (underscore == std::wstring::npos)
        return false;
    prefix = name.substr(0, underscore + 1);
    // Parsing stops at the first character that is not part of a number, so "name_x" also gives
    // index 0.
    index = static_cast<int>(std::wcstol(name.c_str() + underscore + 1, nullptr, 10));
    return true;
}

std::string MakeTimestampName()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return MakeTimestampName(now);
}

std::string MakeTimestampName(const SYSTEMTIME& time)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%d_%02d_%02d_%02d_%02d_%02d_%03d", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}
