#pragma once

// Diagnostic text for the debugger (OutputDebugStringW), sent only while someone sees it. Never shown to users.
void DebugOutput(const wchar_t* text);

// printf-style convenience around DebugOutput.
void DebugOutputFormat(const wchar_t* format, ...);

// Tests observe the diagnostic lines through a sink; null restores the
// debugger-only behaviour. Returns the previous sink.
using DebugOutputSink = void (*)(const wchar_t* text);
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
