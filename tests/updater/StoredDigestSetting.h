// The admin-digest machine setting for tests: set in the 64-bit view for one test, and cleared in both views.
#pragma once

#include <windows.h>

#include <cwchar>

#include "support/AdminDigest.h"

inline void ClearStoredAdminDigests()
{
    for (REGSAM view : { KEY_WOW64_64KEY, KEY_WOW64_32KEY }) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAdminDigestKey, 0, KEY_SET_VALUE | view, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, kAdminDigestValue);
            RegCloseKey(key);
        }
    }
}

inline bool StoreAdminDigest(const wchar_t* digest, REGSAM view = KEY_WOW64_64KEY)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAdminDigestKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG result = RegSetValueExW(key, kAdminDigestValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(digest),
                                 static_cast<DWORD>((wcslen(digest) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Sets the digest for the life of the object.
class StoredDigest {
public:
    explicit StoredDigest(const wchar_t* digest)
    {
        ClearStoredAdminDigests();
        StoreAdminDigest(digest);
    }
    ~StoredDigest() { ClearStoredAdminDigests(); }
};
