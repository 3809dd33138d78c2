/*
 * Small helpers for the rest of the library: logging, reading window messages, turning attribute
 * text into values, finding skin files and converting between UTF-8 and UTF-16. The parsers report
 * no errors: a null or unreadable text comes back as false or zeros, so a caller can't tell a bad
 * value from a real 0. State outlives a call in three places: the log sink, the per-thread count
 * of failed message reads and the list of managers.
 */
#include "Internal.h"
#include <cstdarg>
#include <cwchar>
#include <cstdlib>

namespace DuiLib {
namespace detail {

static LogSink g_logSink = NULL;

void SetLogSink(LogSink sink) { g_logSink = sink; }

void Log(LPCTSTR fmt, ...)
{
    CDuiString line;
    va_list args;
    va_start(args, fmt);
    line.InnerFormat(fmt, args);
    va_end(args);
    CDuiString full = CDuiString(_T("duilib: ")) + line;
    ::OutputDebugStringW((full + _T("\n")).GetData());
    // The sink gets the prefixed line without the line break that the debugger output has.
    if (g_logSink) g_logSink(full.GetData());
}

bool NextLoopMessage(MSG& msg)
{
    // Failures in a row are told once, with their count when a message comes through again.
    static thread_local unsigned failuresInRow = 0;
    for (;;) {
        const BOOL got = ::GetMessageW(&msg, NULL, 0, 0);
        // GetMessageW gives -1 on failure and 0 for WM_QUIT; taken as a plain truth value, -1
        // would pass an unfilled message on.
        if (got != -1) {
            if (failuresInRow > 0)
                Log(_T("message loop: messages are read again after %u failed reads"), failuresInRow);
            failuresInRow = 0;
            return got != FALSE;
        }
        if (failuresInRow++ == 0)
            Log(_T("message loop: a message could not be read (error %lu); the loop goes on"), ::GetLastError());
    }
}

bool ParseBool(LPCTSTR value)
{
    return value && NameIs(value, L"true");
}

DWORD ParseColor(LPCTSTR value)
{
    if (value == NULL) return 0;
    while (*value == L' ') ++value;
    if (*value == L'#') {
        ++value;
        size_t len = wcslen(value);
        DWORD c = (DWORD)wcstoul(value, NULL, 16);
        // The length decides: "#FF0000" becomes 0xFFFF0000, while "#80FF0000" keeps its alpha of
        // 0x80.
        if (len <= 6) c |= 0xFF000000;   // "#RRGGBB" is opaque
        return c;
    }
    // No alpha is added here or to decimals: "0xFF0000" has alpha 0.
    if (value[0] == L'0' && (value[1] == L'x' || value[1] == L'X'))
        return (DWORD)wcstoul(value + 2, NULL, 16);
    return (DWORD)wcstoul(value, NULL, 10);
}

RECT ParseRect(LPCTSTR value)
{
    RECT rc = { 0, 0, 0, 0 };
    if (value == NULL) return rc;
    LPWSTR end = NULL;
    rc.left = wcstol(value, &end, 10);
    // Each number must end right at a comma for the next to be read: "4,8" gives 4, 8, 0, 0.
    if (end && *end == L',') rc.top = wcstol(end + 1, &end, 10);
    if (end && *end == L',') rc.right = wcstol(end + 1, &end, 10);
    if (end && *end == L',') rc.bottom = wcstol(end + 1, &end, 10);
    return rc;
}

SIZE ParseSize(LPCTSTR value)
{
    SIZE sz = { 0, 0 };
    if (value == NULL) return sz;
    LPWSTR end = NULL;
    sz.cx = wcstol(value, &end, 10);
    if (end && *end == L',') sz.cy = wcstol(end + 1, &end, 10);
    return sz;
}

int ParseInt(LPCTSTR value)
{
    return value ? (int)wcstol(value, NULL, 10) : 0;
}

bool FileExists(LPCTSTR path)
{
    if (path == NULL || *path == 0) return false;
    DWORD attr = ::GetFileAttributesW(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

CDuiString ResolveSkinPath(LPCTSTR name)
{
    if (name == NULL || *name == 0) return CDuiString();
    if (wcschr(name, L':') != NULL) return CDuiString(name);
    CDuiString inSkin = CPaintManagerUI::GetResourcePath() + name;
    if (FileExists(inSkin)) return inSkin;
    if (FileExists(name)) return CDuiString(name);
    CDuiString inProgram = CPaintManagerUI::GetInstancePath() + name;
    if (FileExists(inProgram)) return inProgram;
    // Found nowhere, so a returned path is no proof that the file exists.
    return inSkin;
}

std::wstring Utf8ToWide(const char* s)
{
    if (s == NULL || *s == 0) return std::wstring();
    // With length -1 the count includes the terminating null: "abc" gives 4, hence a string of 3.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s, -1, NULL, 0);
    std::wstring out(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, s, -1, &out[0], n);
    return out;
}

std::string WideToUtf8(const wchar_t* s)
{
    if (s == NULL || *s == 0) return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, s, -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, s, -1, &out[0], n, NULL, NULL);
    return out;
}

CStdPtrArray& AllManagers()
{
    // Built on the first call, so it is ready even during static initialisation.
    static CStdPtrArray managers;
    return managers;
}

} // namespace detail

void SetUiLogSink(UiLogSink sink) { detail::SetLogSink(sink); }

} // namespace DuiLib
