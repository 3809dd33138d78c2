// Private messages that start work no outside program may start (the key-swallowing hook, the discovery
// thread's slot hand-over, indexed device tables) go through this gate: the program's own senders mark each
// message they send or post, and the main window honours such a message only when it carries a mark.
#pragma once

#include <windows.h>

namespace OwnMessages {

// SendMessageW with a mark that lasts while the call runs.
LRESULT Send(HWND target, UINT message, WPARAM wParam, LPARAM lParam);

// PostMessageW with a mark that the receiver consumes; false (and no mark) when the post failed.
bool Post(HWND target, UINT message, WPARAM wParam, LPARAM lParam);

// True when this exact message was sent or posted through the gate by this process. A posted mark is
// used up; a sent one lasts until its Send returns.
bool Admit(UINT message, WPARAM wParam, LPARAM lParam);

// The messages that need a mark: UIMSG_KEY_CAPTURE, UIMSG_DEVICE_ARRIVED, UIMSG_DEVICE_REMOVED and
// UIMSG_DEVICE_PRESENCE.
bool IsGated(UINT message);

}  // namespace OwnMessages
