// Window messages that Kestro shares with other programs, registered by name. Registering a name again, in
// this process or another, yields the same number, so peers agree on them without a shared header.
#pragma once

#include <windows.h>

// Registered names, exactly as the peers register them.
namespace MessageNames {
constexpr const wchar_t* kAppActive = L"Ivra";
constexpr const wchar_t* kUpdateStatus = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
constexpr const wchar_t* kLightControlState = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
constexpr const wchar_t* kLightControlRequest = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
constexpr const wchar_t* kWorkToolQuery = L"{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// EBE19, not EBF19: the audio-capture helper registers this spelling.
constexpr const wchar_t* kAudioRecordControl = L"{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";
}  // namespace MessageNames

// Set by RegisterAppActiveMessage / RegisterSharedMessages during start-up.
extern UINT WM_APPACTIVE;
extern UINT UWM_UPDATE_STATUS;
extern UINT UWM_LIGHT_CONTROL_STATE;
extern UINT UWM_LIGHT_CONTROL_REQUEST;
extern UINT UWM_WORKTOOL_QUERY;
extern UINT UWM_AUDIO_RECORD_CONTROL;

// Hook messages: the keyboard hook and HookDLL send these to the main window (registered at static
// initialisation).
extern const UINT WM_HOOK_KEY_SINGLEKEY_MSG;
extern const UINT WM_HOOK_KEY_HITKEY_MSG;
extern const UINT WM_HOOK_KEY_KBMACRO_MSG;
extern const UINT WM_HOOK_KEY_MSMACRO_MSG;
extern const UINT WM_HOOK_KEY_KBMACROSINGLE_MSG;
extern const UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG;
extern const UINT WM_HOOK_KEY_KBMACROLATER_MSG;
extern const UINT WM_HOOK_MOU_SINGLEKEY_MSG;
extern const UINT WM_HOOK_MOU_HITKEY_MSG;
extern const UINT WM_HOOK_MOU_KBMACRO_MSG;
extern const UINT WM_HOOK_MOU_MSMACRO_MSG;
extern const UINT WM_HOOK_KEY_MSMACROSINGLE_MSG;
extern const UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG;
extern const UINT WM_HOOK_KEY_MSMACROLATER_MSG;

// Mouse messages of HookDLL (admitted through the message filter, not handled).
extern const UINT UWM_MOUSELBUTTONDOWN_USER_MSG;
extern const UINT UWM_MOUSELBUTTONUP_USER_MSG;
extern const UINT UWM_MOUSERBUTTONDOWN_USER_MSG;
extern const UINT UWM_MOUSERBUTTONUP_USER_MSG;
extern const UINT UWM_MOUSEMOVE_USER_MSG;

// Game-event messages (not admitted through the message filter).
extern const UINT WM_GAME_START;
extern const UINT WM_GAME_END;
extern const UINT WM_GAME_KILL;
extern const UINT WM_GAME_DEATH;

// The 14 hook and 5 mouse messages in the order the message filter admits them.
constexpr int kHookMessageCount = 14;
constexpr int kMouseMessageCount = 5;
const UINT* HookMessages();
const UINT* MouseMessages();

// Number of a registered name, or 0 when the registration failed.
UINT RegisterMessageName(const wchar_t* name);

// A registered message lies in 0xC000..0xFFFF.
inline bool IsRegisteredMessageNumber(UINT number) { return number >= 0xC000 && number <= 0xFFFF; }

// Registers "Ivra" as WM_APPACTIVE; false when the registration failed.
bool RegisterAppActiveMessage();

// Registers the five GUID-named messages in their fixed order.
void RegisterSharedMessages();
