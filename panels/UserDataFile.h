// Files the windows keep in the per-user data folder ("<local application data>\Ivra\").
#pragma once

#include <string>

// "<local application data>\Ivra\<fileName>", the folder created when missing; empty when the system cannot
// name the local application-data folder.
std::wstring UserDataFilePath(const wchar_t* fileName);
