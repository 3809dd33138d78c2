// What the audio library stand-in offers its tests besides the library's own entry points: where its per-user
// store lives and the names of the files in it.
//
// The store folder is "%LOCALAPPDATA%\osConfLib\", or the folder named by the environment variable
// OSCONFLIB_STORE (ending with a backslash) when it is set. It holds:
//   "config.txt"          optional; read by CreateDeviceList. One setting per line, '#' starts a comment:
//                           device <list> <type code> <state>   an entry of device list 0 or 1 (in order)
//                           feature <list> <text>               the "GetSupportFeature" reply of that list's
//                                                               endpoints (default: seven fields, 0x20000 on
//                                                               the microphone)
//                           fail-read <property>, fail-write <property>, init-fails, no-monitor
//                         Without a "device" line the lists hold one playback endpoint (type 1, state 1) and
//                         one microphone (type 2, state 1).
//   "endpoint-<list>-<index>.txt"  the properties of one endpoint, one "name=value" line each, values as the
//                         library answers reads (decimal integer or fraction).
//   "calls.log"           one line per property call: "read <list>-<index> <name>" or
//                         "write <list>-<index> <name> <value>".
#pragma once

namespace osconflib {

constexpr const wchar_t* kStoreVariable = L"OSCONFLIB_STORE";
constexpr const wchar_t* kConfigFile = L"config.txt";
constexpr const wchar_t* kCallLogFile = L"calls.log";

}  // namespace osconflib
