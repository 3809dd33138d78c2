// The "start with Windows" state a test changes: the Run value and "Setting.json", read as they are and put
// back as they were when the test ends.
#pragma once

#include "app/about/AutoStart.h"
#include "app/log/AppLog.h"
#include "link/JsonFile.h"

#include <string>

// The Run value, when there is one.
inline bool ReadRunValue(std::wstring* value)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, autostart::kRunKeyPath, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    wchar_t data[2048] = {};
    // The size offered leaves out the last wchar_t, so the zero-filled array still ends in a
    // terminator when the stored value has none.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG result =
        RegQueryValueExW(key, autostart::kRunValueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // The text is handed out before the result is checked, so a caller must go by the return value
    // and not by whether the text is empty.
    if (value != nullptr) *value = data;
    return result == ERROR_SUCCESS && type == REG_SZ;
}

class KeptAutoStart {
public:
    KeptAutoStart() : m_settings(GetAppDataPath() + L"Setting.json")
    {
        // A null value stands for "no settings to put back" and makes the destructor delete the
        // file.
        m_savedSettings = ReadJsonFile(m_settings.c_str());
        m_wasSet = ReadRunValue(&m_savedRun);
    }
    ~KeptAutoStart()
    {
        if (m_savedSettings.isNull())
            DeleteFileW(m_settings.c_str());
        else
            WriteJsonFile(m_settings.c_str(), m_savedSettings);
        HKEY key = nullptr;
        // The settings file is restored before this, so a key that can't be opened leaves only the
        // Run value as the test left it.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, autostart::kRunKeyPath, 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &key) !=
            ERROR_SUCCESS)
            return;
        // REG_SZ data counts its terminator in bytes: a text of 10 characters is written as (10 +
        // 1) * 2 = 22 bytes.
        if (m_wasSet)
            RegSetValueExW(key, autostart::kRunValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_savedRun.c_str()),
                           static_cast<DWORD>((m_savedRun.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, autostart::kRunValueName);
        RegCloseKey(key);
    }
    // A copy would restore the same state a second time from its own destructor.
    KeptAutoStart(const KeptAutoStart&) = delete;
    KeptAutoStart& operator=(const KeptAutoStart&) = delete;

    const std::wstring& SettingsPath() const { return m_settings; }

private:
    std::wstring m_settings;
    Json::Value m_savedSettings;
    bool m_wasSet = false;
    std::wstring m_savedRun;
};
