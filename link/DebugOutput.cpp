/*
 * Passes diagnostic lines to OutputDebugStringW and to an optional sink, doing little when neither
 * would get them. DebugOutputFormat asks DebugOutputWanted before it formats, then hands the line
 * to DebugOutput, which checks the debugger side and the sink separately. The shared state is in
 * atomics; no lock is taken.
 */
#include "link/DebugOutput.h"
#include "link/DebugOutputWanted.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cwchar>

namespace {

std::atomic<DebugOutputSink> g_sink{nullptr};

// A listener (DebugView and its kind) may start or stop while the program runs: look again at most this often.
constexpr DWORD kListenerRecheckMs = 1000;
std::atomic<DWORD> g_listenerCheckedAt{0};
std::atomic<bool> g_listenerChecked{false};
std::atomic<bool> g_listenerPresent{false};

bool NamedEventExists(const wchar_t* name)
{
    HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, name);
    if (event == nullptr) return false;
    ::CloseHandle(event);
    return true;
}

// Wine prints the lines on its own debug channel when asked to ("debugstr" in WINEDEBUG).
bool WineChannelListens()
{
    static const bool listens = [] {
        wchar_t value[256] = {};
        const DWORD length = ::GetEnvironmentVariableW(L"WINEDEBUG", value, 256);
        // A length of 256 or more means the value did not fit, so the buffer is not searched.
        if (length == 0 || length >= 256) return false;
        const wchar_t* at = std::wcsstr(value, L"debugstr");
        // "+debugstr" or a leading "debugstr" counts, "-debugstr" does not; only the first
        // occurrence is looked at.
        return at != nullptr && (at == value || at[-1] != L'-');
    }();
    return listens;
}

bool ListenerPresent()
{
    const DWORD now = ::GetTickCount();
    // Unsigned subtraction survives the tick count's wrap: checked at 0xFFFFFF00, now 0x00000100
    // gives 512 ms, so the cached answer stands.
    if (!g_listenerChecked.load() || now - g_listenerCheckedAt.load() >= kListenerRecheckMs) {
        g_listenerPresent = NamedEventExists(L"DBWIN_BUFFER_READY") || NamedEventExists(L"Global\\DBWIN_BUFFER_READY");
        g_listenerCheckedAt = now;
        // Set last, so a thread that sees the flag also finds a stored result and time.
        g_listenerChecked = true;
    }
    return g_listenerPresent.load();
}

bool DebuggerSees()
{
    return ::IsDebuggerPresent() || WineChannelListens() || ListenerPresent();
}

}  // namespace

bool DebugOutputWanted()
{
    return g_sink.load() != nullptr || DebuggerSees();
}

void DebugOutput(const wchar_t* text)
{
    if (text == nullptr)
        return;
    if (DebuggerSees())
        OutputDebugStringW(text);
    // Loaded once: a sink reset to null between test and call cannot cause a null call.
    if (DebugOutputSink sink = g_sink.load())
        sink(text);
}

void DebugOutputFormat(const wchar_t* format, ...)
{
    if (!DebugOutputWanted())
        return;
    wchar_t line[1024];
    va_list args;
    va_start(args, format);
    const int written = std::vswprintf(line, sizeof(line) / sizeof(line[0]), format, args);
    va_end(args);
    if (written < 0)
        line[sizeof(line) / sizeof(line[0]) - 1] = L'\0';
    DebugOutput(line);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    return g_sink.exchange(sink);
}
