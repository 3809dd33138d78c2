/*
 * Reads hexadecimal numbers out of a device path by searching for a marker and converting the
 * digits behind it; a null path, an absent marker and a marker without digits all give 0, just
 * like a real zero.
 */
#include "link/HidPathParsers.h"

#include <cwctype>

namespace {

// Position just behind the first case-insensitive occurrence of marker, or null.
const wchar_t* FindAfterMarker(const wchar_t* path, const wchar_t* marker)
{
    if (path == nullptr)
        return nullptr;
    for (const wchar_t* start = path; *start != L'\0'; ++start) {
        const wchar_t* p = start;
        const wchar_t* m = marker;
        // Only the path character is lowered, so a marker must itself be written in lower case to
        // match.
        while (*m != L'\0' && *p != L'\0' && std::towlower(*p) == *m) {
            ++p;
            ++m;
        }
        if (*m == L'\0')
            return p;
    }
    return nullptr;
}

int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

uint16_t ParseHexAfter(const wchar_t* path, const wchar_t* marker)
{
    const wchar_t* p = FindAfterMarker(path, marker);
    if (p == nullptr)
        return 0;
    // Only the low 16 bits are kept, so overflow of longer digit runs is harmless.
    uint32_t value = 0;
    // In "vid_38ee&pid" the value grows 0x3, 0x38, 0x38E, 0x38EE and stops at the '&'. The
    // terminating zero is no digit either, so the loop cannot leave the text.
    for (int digit; (digit = HexDigitValue(*p)) >= 0; ++p)
        value = (value << 4) | static_cast<uint32_t>(digit);
    return static_cast<uint16_t>(value);
}

}  // namespace

uint16_t ParseVendorId(const wchar_t* path) { return ParseHexAfter(path, L"vid_"); }
uint16_t ParseProductId(const wchar_t* path) { return ParseHexAfter(path, L"pid_"); }
uint16_t ParseInterfaceNumber(const wchar_t* path) { return ParseHexAfter(path, L"&mi_"); }
uint16_t ParseCollection(const wchar_t* path) { return ParseHexAfter(path, L"&col"); }
