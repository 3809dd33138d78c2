// Kestro's process entry: fonts, COM and OLE, single instance, skin and control factories, the shared
// messages, the main window and its message loop, and the teardown in reverse.
#pragma once

#include <windows.h>

// The whole run of the program; returns the process exit code (always 0).
int RunKestro(HINSTANCE instance);

// Points the UI library at the skin folder beside the program and registers the control factories.
void SetupSkinResources();
