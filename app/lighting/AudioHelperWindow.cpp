/*
 * Finds the helper's window afresh on each Find call and passes it commands and colour records,
 * with a time limit on the sends that wait.
 */
#include "app/lighting/AudioHelperWindow.h"

#include "app/RegisteredMessages.h"

namespace audiohelper {

HWND Find() { return ::FindWindowW(kClassName, kTitle); }

bool IsHelper(HWND window) { return window != nullptr && window == Find(); }

bool SendCommand(HWND helper, WPARAM code, LPARAM value)
{
    // A message id of 0 would be WM_NULL, which carries no command.
    if (helper == nullptr || UWM_AUDIO_RECORD_CONTROL == 0) return false;
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(helper, UWM_AUDIO_RECORD_CONTROL, code, value, SMTO_ABORTIFHUNG, kCommandTimeoutMs,
                                 &result) != 0;
}

void PostCommand(HWND helper, WPARAM code)
{
    if (helper != nullptr && UWM_AUDIO_RECORD_CONTROL != 0) ::PostMessageW(helper, UWM_AUDIO_RECORD_CONTROL, code, 0);
}

bool SendColourRecord(HWND helper, HWND from, const AudioColourRecord& record)
{
    if (helper == nullptr) return false;
    // COPYDATASTRUCT takes a non-const pointer, so a local copy is handed over.
    AudioColourRecord copy = record;
    COPYDATASTRUCT data = {kAudioColourRecordKind, static_cast<DWORD>(copy.size()), copy.data()};
    DWORD_PTR result = 0;
    // The result tells whether the send completed, not what the helper answered.
    return ::SendMessageTimeoutW(helper, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                                 SMTO_BLOCK | SMTO_ABORTIFHUNG, kColourTimeoutMs, &result) != 0;
}

}  // namespace audiohelper
