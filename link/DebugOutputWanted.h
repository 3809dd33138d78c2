// Whether a diagnostic line reaches anyone: a debugger is attached, a debug-output listener runs (or Wine
// prints the lines on its debug channel), or a test sink is set. Otherwise DebugOutput returns at once, and
// callers that build long lines ask here first.
#pragma once

bool DebugOutputWanted();
