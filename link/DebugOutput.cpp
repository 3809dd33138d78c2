#include "link/DebugOutput.h"

#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <cwchar>

namespace {
std::atomic<DebugOutputSink> g_sink{nullptr};
}

void DebugOutput(const wchar_t* text)
{
    if (text == nullptr)
        return;
    OutputDebugStringW(text);
    if (DebugOutputSink sink = g_sink.load())
        sink(text);
}

void DebugOutputFormat(const wchar_t* format, ...)
{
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
