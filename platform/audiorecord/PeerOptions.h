// The audio-capture peer's command line:
//   IvraAudioRecord [--to <window handle>] [--loud <frames>] [--quiet <frames>] [--level <value>]
//                   [--interval <ms>] [--values <count>] [--linger <ms>] [--log <file>]
// It sends <loud> frames whose values swing between 0 and <level> from one frame to the next, then <quiet>
// frames that stay still, one every <interval> ms, to the window (Kestro's main window, class "MainWnd",
// when none is given), and stays until Kestro tells it to stop (code 5) or <linger> ms have passed.
#pragma once

#include <cstdint>
#include <string>

struct PeerOptions {
    uintptr_t target = 0;
    int loudFrames = 0;
    int quietFrames = 0;
    int32_t level = 2000;
    unsigned intervalMs = 20;
    int values = 500;
    unsigned lingerMs = 30000;
    std::wstring logPath;
};

// False (with a message in error) for an unknown option or a bad number.
bool ParsePeerOptions(int argc, wchar_t** argv, PeerOptions& options, std::wstring& error);
