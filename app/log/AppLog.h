// The application log "Kestro.log" in the per-user data folder, and the folder helpers that need no UI.
// Kept in its own small library so that worker code of every layer can write to the log.
#pragma once

#include <windows.h>

#include <string>

// Appends one line "<local time>:<message>" to the per-user log. Never reports a failure to the caller.
void WriteLog(const char* message);

// printf-style convenience around WriteLog (the line is cut at 1 KiB).
void WriteLogFormat(const char* format, ...);

// The per-user data folder (local application data + "\Ivra\") with a trailing backslash, created when
// missing; empty when the system cannot name the local application-data folder.
std::wstring GetAppDataPath();

// True when this 32-bit process runs on 64-bit Windows.
bool IsWow64();

namespace applog {

// Files over this size are emptied before the next line is written.
constexpr long long kMaxLogBytes = 0x400000;

// "%4d-%02d-%02d-%02d-%02d-%02d:" for the given local time.
std::string FormatTimePrefix(const SYSTEMTIME& time);

// Appends one line to the log file at path (the 4 MiB rule applies). False when the file cannot be opened.
bool AppendLogLine(const std::wstring& path, const SYSTEMTIME& time, const char* message);

// Full path of "Kestro.log"; empty when the local application-data folder cannot be named.
std::wstring LogFilePath();

// IsWow64 over the system's IsWow64Process (null on systems without it): false when it is missing or fails.
using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
bool IsWow64Using(IsWow64ProcessFn isWow64Process);

}  // namespace applog
