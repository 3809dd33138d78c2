/*
 * Writes timestamped lines to a per-user log and finds the per-user data folder. WriteLogFormat
 * fills a fixed buffer and passes it to WriteLog, which takes the local time, gets the path from
 * LogFilePath and lets AppendLogLine do the file work. No file handle is kept between calls.
 * GetAppDataPath is what creates the folder; until it exists, log lines are replaced by a notice
 * on stdout.
 */
#include "app/log/AppLog.h"

#include <shlobj.h>
#include <knownfolders.h>
#include <share.h>

#include <cstdarg>
#include <cstdio>
#include <io.h>

namespace applog {

std::string FormatTimePrefix(const SYSTEMTIME& time)
{
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "%4d-%02d-%02d-%02d-%02d-%02d:", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return prefix;
}

bool AppendLogLine(const std::wstring& path, const SYSTEMTIME& time, const char* message)
{
    // Shared for reading and writing: the UI thread and workers each open, write and close on their own.
    FILE* file = _wfsopen(path.c_str(), L"a", _SH_DENYNO);
    if (file == nullptr)
        return false;
    // The size is checked before writing, so a file of exactly 4,194,304 bytes still takes this
    // line and is emptied by the next call. Reopening with "w" is what truncates it.
    if (_filelengthi64(_fileno(file)) > kMaxLogBytes) {
        std::fclose(file);
        file = _wfsopen(path.c_str(), L"w", _SH_DENYNO);
        if (file == nullptr)
            return false;
    }
    // Text mode turns the line end into CR LF.
    std::fputs(FormatTimePrefix(time).c_str(), file);
    std::fputs(message != nullptr ? message : "", file);
    std::fputs("\n", file);
    std::fclose(file);
    return true;
}

std::wstring LogFilePath()
{
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return L"";
    return std::wstring(folder) + L"\\Ivra\\Kestro.log";
}

}  // namespace applog

void WriteLog(const char* message)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The folder is not created here; it exists once the main window has started.
    const std::wstring path = applog::LogFilePath();
    if (path.empty() || !applog::AppendLogLine(path, now, message)) {
        std::fputs("unable to open log file\n", stdout);
        std::fflush(stdout);
    }
}

void WriteLogFormat(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // After a formatting error the buffer cannot be relied on, so an empty line is logged; a text
    // that is too long is merely cut to 1023 characters.
    if (written < 0)
        line[0] = '\0';
    WriteLog(line);
}

std::wstring GetAppDataPath()
{
    PWSTR known = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known)) && known != nullptr) {
        result = std::wstring(known) + L"\\Ivra";
        if (GetFileAttributesW(result.c_str()) == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryW(result.c_str(), nullptr);
        result += L"\\";
    }
    // Runs on failure too, as CoTaskMemFree accepts null.
    CoTaskMemFree(known);
    return result;
}

bool IsWow64()
{
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    return applog::IsWow64Using(
        kernel ? reinterpret_cast<applog::IsWow64ProcessFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
               : nullptr);
}

bool applog::IsWow64Using(IsWow64ProcessFn isWow64Process)
{
    if (isWow64Process == nullptr)
        return false;
    BOOL wow64 = FALSE;
    if (!isWow64Process(GetCurrentProcess(), &wow64))
        return false;
    return wow64 != FALSE;
}
