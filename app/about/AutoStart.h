// Starting the program with Windows: the Run value "Ivra" under HKEY_CURRENT_USER, mirrored into
// "Setting.json" in the per-user data folder as "run_on_windows_startup". Every registry step is logged.
#pragma once

#include <windows.h>

#include <string>

namespace autostart {

constexpr const wchar_t* kRunKeyPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kRunValueName = L"Ivra";

// The Run value for a program file: its full path in quotes, so that a path with spaces starts this program
// and nothing the shell might find at a shorter prefix of it.
std::wstring RunValueFor(const std::wstring& programPath);

// Writes (enable) or deletes the value under HKEY_CURRENT_USER\keyPath in the given registry view; 0 on
// success, else the Win32 error code.
LONG WriteRunKey(bool enable, const wchar_t* keyPath, REGSAM view);

// Sets one boolean of "Setting.json", keeping the file's other keys; false (the user told) when the file
// could not be read or written.
bool SaveSettingBool(const char* key, bool value);
bool SaveSettingBool(const std::wstring& path, const char* key, bool value);  // the file at path

// The start-up check: true when the Run value exists; "Setting.json" records the answer.
bool InitCheck();

// The user's choice: writes or deletes the Run value; returns the state now in effect (the one before the
// change when the registry refused it), which "Setting.json" then records.
bool Set(bool enable);

}  // namespace autostart
