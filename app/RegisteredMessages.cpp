/*
 * Asks the system for window message numbers by name and keeps them for the rest of the program.
 * The constants get theirs during static initialisation, while the six variables wait for the two
 * Register functions to be called at start-up. HookMessages and MouseMessages gather part of the
 * constants into arrays that a caller can loop over.
 */
#include "app/RegisteredMessages.h"

// These stay 0 until their Register function has run, so code that compares or posts them has to
// come after it.
UINT WM_APPACTIVE = 0;
UINT UWM_UPDATE_STATUS = 0;
UINT UWM_LIGHT_CONTROL_STATE = 0;
UINT UWM_LIGHT_CONTROL_REQUEST = 0;
UINT UWM_WORKTOOL_QUERY = 0;
UINT UWM_AUDIO_RECORD_CONTROL = 0;

// Windows returns the same number to every program that registers the same name in a session, so
// the spelling of the name is what sender and receiver have to agree on.
UINT RegisterMessageName(const wchar_t* name)
{
    return RegisterWindowMessageW(name);
}

// Each number is known only at run time, so a static initialiser in another source file may still
// read 0 here.
const UINT WM_HOOK_KEY_SINGLEKEY_MSG = RegisterMessageName(L"WM_HOOK_KEY_SINGLEKEY_MSG");
const UINT WM_HOOK_KEY_HITKEY_MSG = RegisterMessageName(L"WM_HOOK_KEY_HITKEY_MSG");
const UINT WM_HOOK_KEY_KBMACRO_MSG = RegisterMessageName(L"WM_HOOK_KEY_KBMACRO_MSG");
const UINT WM_HOOK_KEY_MSMACRO_MSG = RegisterMessageName(L"WM_HOOK_KEY_MSMACRO_MSG");
const UINT WM_HOOK_KEY_KBMACROSINGLE_MSG = RegisterMessageName(L"WM_HOOK_KEY_KBMACROSINGLE_MSG");
const UINT WM_HOOK_KEY_KBMACROPREVIOUS_MSG = RegisterMessageName(L"WM_HOOK_KEY_KBMACROPREVIOUS_MSG");
const UINT WM_HOOK_KEY_KBMACROLATER_MSG = RegisterMessageName(L"WM_HOOK_KEY_KBMACROLATER_MSG");
const UINT WM_HOOK_MOU_SINGLEKEY_MSG = RegisterMessageName(L"WM_HOOK_MOU_SINGLEKEY_MSG");
const UINT WM_HOOK_MOU_HITKEY_MSG = RegisterMessageName(L"WM_HOOK_MOU_HITKEY_MSG");
const UINT WM_HOOK_MOU_KBMACRO_MSG = RegisterMessageName(L"WM_HOOK_MOU_KBMACRO_MSG");
const UINT WM_HOOK_MOU_MSMACRO_MSG = RegisterMessageName(L"WM_HOOK_MOU_MSMACRO_MSG");
const UINT WM_HOOK_KEY_MSMACROSINGLE_MSG = RegisterMessageName(L"WM_HOOK_KEY_MSMACROSINGLE_MSG");
const UINT WM_HOOK_KEY_MSMACROPREVIOUS_MSG = RegisterMessageName(L"WM_HOOK_KEY_MSMACROPREVIOUS_MSG");
const UINT WM_HOOK_KEY_MSMACROLATER_MSG = RegisterMessageName(L"WM_HOOK_KEY_MSMACROLATER_MSG");

const UINT UWM_MOUSELBUTTONDOWN_USER_MSG = RegisterMessageName(L"UWM_MOUSELBUTTONDOWN_USER_MSG");
const UINT UWM_MOUSELBUTTONUP_USER_MSG = RegisterMessageName(L"UWM_MOUSELBUTTONUP_USER_MSG");
const UINT UWM_MOUSERBUTTONDOWN_USER_MSG = RegisterMessageName(L"UWM_MOUSERBUTTONDOWN_USER_MSG");
const UINT UWM_MOUSERBUTTONUP_USER_MSG = RegisterMessageName(L"UWM_MOUSERBUTTONUP_USER_MSG");
const UINT UWM_MOUSEMOVE_USER_MSG = RegisterMessageName(L"UWM_MOUSEMOVE_USER_MSG");

// The registered text differs from the constant's name for these four: a sender has to register
// "Game_Start", not "WM_GAME_START". They appear in neither of the two arrays below.
const UINT WM_GAME_START = RegisterMessageName(L"Game_Start");
const UINT WM_GAME_END = RegisterMessageName(L"Game_End");
const UINT WM_GAME_KILL = RegisterMessageName(L"Game_Kill");
const UINT WM_GAME_DEATH = RegisterMessageName(L"Game_Death");

const UINT* HookMessages()
{
    // Filled on the first call, which therefore has to come after the constants above are
    // initialised. A list longer than kHookMessageCount does not compile, but a shorter one leaves
    // zeros at the end, so list and count change together.
    static const UINT messages[kHookMessageCount] = {
        WM_HOOK_KEY_SINGLEKEY_MSG,     WM_HOOK_KEY_HITKEY_MSG,          WM_HOOK_KEY_KBMACRO_MSG,
        WM_HOOK_KEY_MSMACRO_MSG,       WM_HOOK_KEY_KBMACROSINGLE_MSG,   WM_HOOK_KEY_KBMACROPREVIOUS_MSG,
        WM_HOOK_KEY_KBMACROLATER_MSG,  WM_HOOK_MOU_SINGLEKEY_MSG,       WM_HOOK_MOU_HITKEY_MSG,
        WM_HOOK_MOU_KBMACRO_MSG,       WM_HOOK_MOU_MSMACRO_MSG,         WM_HOOK_KEY_MSMACROSINGLE_MSG,
        WM_HOOK_KEY_MSMACROPREVIOUS_MSG, WM_HOOK_KEY_MSMACROLATER_MSG,
    };
    return messages;
}

const UINT* MouseMessages()
{
    // The same rule ties this list to kMouseMessageCount.
    static const UINT messages[kMouseMessageCount] = {
        UWM_MOUSELBUTTONDOWN_USER_MSG, UWM_MOUSELBUTTONUP_USER_MSG, UWM_MOUSERBUTTONDOWN_USER_MSG,
        UWM_MOUSERBUTTONUP_USER_MSG,   UWM_MOUSEMOVE_USER_MSG,
    };
    return messages;
}

bool RegisterAppActiveMessage()
{
    WM_APPACTIVE = RegisterMessageName(MessageNames::kAppActive);
    // A failed registration gives 0, which lies below 0xC000 and so yields false.
    return IsRegisteredMessageNumber(WM_APPACTIVE);
}

// Reports no result: a name that fails to register leaves 0 in its variable, which
// IsRegisteredMessageNumber can tell apart.
void RegisterSharedMessages()
{
    UWM_UPDATE_STATUS = RegisterMessageName(MessageNames::kUpdateStatus);
    UWM_LIGHT_CONTROL_STATE = RegisterMessageName(MessageNames::kLightControlState);
    UWM_LIGHT_CONTROL_REQUEST = RegisterMessageName(MessageNames::kLightControlRequest);
    UWM_WORKTOOL_QUERY = RegisterMessageName(MessageNames::kWorkToolQuery);
    UWM_AUDIO_RECORD_CONTROL = RegisterMessageName(MessageNames::kAudioRecordControl);
}
