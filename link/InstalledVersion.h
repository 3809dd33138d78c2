#pragma once

#include <windows.h>

// The installed version from "DisplayVersion" under the program's uninstall
// key (HKEY_CURRENT_USER), dots removed and read as a decimal number:
// 1.2.10 gives 1210. 0 when it cannot be read.
int ReadInstalledVersion();

// The same from any key and value; the registry text is always terminated.
int ReadVersionValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName);
