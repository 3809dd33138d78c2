// Points the UI library at the repository's skin folder and registers the shared messages, as the program's
// start-up does, so windows of the shell can be built in a test process.
#pragma once

#include "duilib/UIlib.h"

#include <functional>
#include <string>

// The skin folder of the source tree (KESTRO_TEST_DATA\..\skin\), with a trailing backslash.
std::wstring SkinFolder();

// Copies the shipped "Language.config" into the default-data folder beside the test program, where the
// main window reads its language list.
void PlaceShippedLanguageConfig();

// Once per process: instance, resource path, resource index, control factories and registered messages.
void PrepareUi();

// Handles messages (through the UI library's translation, as its message loop does) until done() is true
// or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

// Handles the messages that are waiting, for about ms milliseconds.
void PumpFor(DWORD ms);
