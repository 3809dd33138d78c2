// The outside audio-capture helper, reached through its top-level window (class "IvraAudioRecord", title
// "IvraAUDIORECORD"). Nothing sent to it may hold up the UI thread for long: a hung helper is given up on.
#pragma once

#include "app/lighting/AudioStyles.h"

#include <windows.h>

namespace audiohelper {

constexpr const wchar_t* kClassName = L"IvraAudioRecord";
constexpr const wchar_t* kTitle = L"IvraAUDIORECORD";
constexpr UINT kCommandTimeoutMs = 1000;
constexpr UINT kColourTimeoutMs = 1500;

// The helper's window; null when it does not run.
HWND Find();
// True when window is the helper's (the one window of its class and title); records from anything else are
// not the helper's.
bool IsHelper(HWND window);
// UWM_AUDIO_RECORD_CONTROL with a code and a value; false when it did not arrive in time.
bool SendCommand(HWND helper, WPARAM code, LPARAM value);
// Queues the command (no reply is needed, as at shutdown).
void PostCommand(HWND helper, WPARAM code);
// The colour record, from the window from; false when it did not arrive in time.
bool SendColourRecord(HWND helper, HWND from, const AudioColourRecord& record);

}  // namespace audiohelper
