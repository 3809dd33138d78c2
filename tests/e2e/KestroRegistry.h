// Kestro's registry values as whole-program tests read and reset them.
#pragma once

#include <windows.h>

// The result of RegGetValueW is not checked: a missing key, a missing value or one that is not a
// REG_DWORD leaves the 0xFFFFFFFF set beforehand, the same number ForgetSelectedDevice writes.
inline DWORD SelectedDeviceIndex()
{
    DWORD value = 0xFFFFFFFF;
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"IvraDeviceIndex", RRF_RT_REG_DWORD, nullptr, &value,
                 &size);
    return value;
}

// Overwrites the value rather than deleting it, and creates the key first when it does not exist
// yet.
inline void ForgetSelectedDevice()
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD none = 0xFFFFFFFF;
        RegSetValueExW(key, L"IvraDeviceIndex", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&none), sizeof(none));
        RegCloseKey(key);
    }
}

// The registry is read before the clock, so a model that is already selected succeeds even with a
// time-out of 0.
inline bool WaitForSelectedDevice(DWORD model, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (SelectedDeviceIndex() != model) {
        if (GetTickCount64() > deadline) return false;
        Sleep(50);
    }
    return true;
}

// The interface language Kestro starts in (a Language_ID such as 1033 English or 2052 Chinese).
inline void SetLanguageSetting(DWORD languageId)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        RegSetValueExW(key, L"LANGUAGE", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&languageId), sizeof(languageId));
        RegCloseKey(key);
    }
}

// Returns 0 when the value is missing or has another type.
inline DWORD LanguageSetting()
{
    DWORD id = 0;
    DWORD size = sizeof(id);
    RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Ivra", L"LANGUAGE", RRF_RT_REG_DWORD, nullptr, &id, &size);
    return id;
}
