// The admin password check. The program holds no password and no digest: the MD5 digest of the admin password is
// a machine setting, the text value "AdminDigest" under HKEY_LOCAL_MACHINE\SOFTWARE\Ivra\Pyrelt (64-bit view, or
// the 32-bit view when the 64-bit one has none), 32 hexadecimal digits. Without it admin mode cannot be unlocked.
#pragma once

#include <string>

constexpr const wchar_t* kAdminDigestKey = L"SOFTWARE\\Ivra\\Pyrelt";
constexpr const wchar_t* kAdminDigestValue = L"AdminDigest";

// The stored digest in lower case; empty when it is not set or is not 32 hexadecimal digits.
std::string ReadStoredAdminDigest();

// Whether the MD5 digest of the password (in the thread's ANSI code page, no terminating zero) equals the stored
// digest. An empty stored digest or a failed hash never matches.
bool IsAdminPasswordRight(const std::wstring& password, const std::string& storedDigest);

// Lower-cases a digest text; empty when it is not 32 hexadecimal digits (surrounding blanks are dropped).
std::string NormalizeDigest(const std::wstring& text);
