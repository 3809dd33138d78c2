// The numbers of the window messages Kestro registers: those it shares with other programs (named in
// SharedMessageNames.h) and those of its own hook.
#pragma once

#include "sharedmessages/SharedMessageNames.h"

#include <windows.h>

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
