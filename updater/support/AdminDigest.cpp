/*
 * Checks a typed admin password against a digest kept in the registry. ReadStoredAdminDigest tries
 * two registry views and passes the text it finds through NormalizeDigest, which yields 32
 * lower-case digits or an empty string. IsAdminPasswordRight hashes the password and compares the
 * two texts. A missing, unreadable or malformed value ends up as the same empty string, which is
 * refused before any hashing.
 */
#include "support/AdminDigest.h"

#include <windows.h>

#include <cwctype>
#include <vector>

#include "support/Md5.h"

std::string NormalizeDigest(const std::wstring& text)
{
    size_t first = text.find_first_not_of(L" \t\r\n");
    size_t last = text.find_last_not_of(L" \t\r\n");
    if (first == std::wstring::npos)
        return std::string();
    std::wstring trimmed = text.substr(first, last - first + 1);
    if (trimmed.size() != 32)
        return std::string();
    std::string digest;
    for (wchar_t ch : trimmed) {
        // The ASCII limit makes the narrowing cast below lossless, whatever wide digits the locale
        // accepts.
        if (!std::iswxdigit(ch) || ch > 0x7F)
            return std::string();
        digest += static_cast<char>(std::towlower(ch));
    }
    return digest;
}

namespace {

std::string ReadDigestFromView(REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAdminDigestKey, 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return std::string();
    wchar_t text[64] = {};
    DWORD type = 0;
    // A registry string may be stored without its zero. Offering 126 of the 128 bytes leaves the
    // last zeroed character untouched, so the text is terminated.
    DWORD size = sizeof(text) - sizeof(wchar_t);   // keeps room for a terminating zero
    LONG result = RegQueryValueExW(key, kAdminDigestValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS || type != REG_SZ)
        return std::string();
    return NormalizeDigest(text);
}

}  // namespace

std::string ReadStoredAdminDigest()
{
    // A 32-bit installer writes the machine's settings into the 32-bit view.
    std::string digest = ReadDigestFromView(KEY_WOW64_64KEY);
    // A malformed 64-bit value also falls through to the 32-bit view, not just a missing one.
    return digest.empty() ? ReadDigestFromView(KEY_WOW64_32KEY) : digest;
}

bool IsAdminPasswordRight(const std::wstring& password, const std::string& storedDigest)
{
    if (storedDigest.size() != 32)
        return false;
    std::vector<char> bytes;
    // WideCharToMultiByte fails for a length of 0, so an empty password skips it and is hashed as
    // zero bytes.
    if (!password.empty()) {
        int length = WideCharToMultiByte(CP_THREAD_ACP, 0, password.data(), static_cast<int>(password.size()), nullptr,
                                         0, nullptr, nullptr);
        if (length <= 0)
            return false;
        bytes.resize(static_cast<size_t>(length));
        WideCharToMultiByte(CP_THREAD_ACP, 0, password.data(), static_cast<int>(password.size()), bytes.data(), length,
                            nullptr, nullptr);
    }
    std::string digest;
    if (!Md5HexDigest(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), digest))
        return false;
    return digest == storedDigest;
}
