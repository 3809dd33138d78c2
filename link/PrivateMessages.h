// Fixed-number messages of the main window and the ids of its own Win32 timers.
#pragma once

#include <windows.h>

// UIMSG_TRAYICON (0x401) and WM_MENUCLICK (0x479) come from the UI library.
constexpr UINT UIMSG_KEY_CAPTURE = WM_USER + 30;           // 0x41E: wParam 1 start, 0 stop capturing a key
constexpr UINT UIMSG_SHOW_SETTING_PROGRESS = 0xC00;        // show "setting_progress"
constexpr UINT UIMSG_LANGUAGE_CHANGED = 0xC11;             // wParam = language index
constexpr UINT UIMSG_DEVICE_ARRIVED = 0xC12;               // wParam = interface slot (sent by the discovery thread)
constexpr UINT UIMSG_DEVICE_REMOVED = 0xC13;               // wParam = interface slot (sent by the discovery thread)
constexpr UINT UIMSG_OPEN_SETTINGS = 0xC15;                // open the settings window
constexpr UINT UIMSG_CLEAR_UPDATE_BADGE = 0xC16;           // the installed version is the latest
constexpr UINT UIMSG_PROFILE_RESYNCED = 0xD00;             // sent by some device pages; not handled
constexpr UINT UIMSG_DEVICE_STATUS = 0xD01;                // sent by some device pages; not handled
constexpr UINT UIMSG_DEVICE_PRESENCE = 0xD03;              // wParam = model row, lParam 1 linked / 0 not
constexpr UINT UIMSG_FIRMWARE_INFO_CHANGED = 0xD04;        // wParam = model index
constexpr UINT UIMSG_SHOW_MODIFY_TIP = 0xD05;              // wParam passed on to the tip
constexpr UINT UIMSG_DEVICE_WRITE_FAILED = 0xD06;          // a device did not take a write; wParam = model index,
                                                           // lParam = WriteFailure
constexpr UINT UIMSG_DEVICE_ANSWERING = 0xD07;             // wParam = model index, lParam 0 stopped / 1 again answering

// Why a device holds what it held (lParam of UIMSG_DEVICE_WRITE_FAILED).
enum WriteFailure : LPARAM {
    kWriteNotTaken = 0,          // the device did not take the write, or could not be asked
    kWriteRefusedWhileRead = 1,  // nothing was sent: the device's settings were still being read
    kKeyChangeNotWritten = 2,    // a key change saved while the device was being read never reached it
};

// Main-window timers: Win32 timers of the main window, each killed when it fires.
constexpr UINT_PTR TIMER_SHOW_TRAY_MENU = 1032;
constexpr UINT_PTR TIMER_APPLY_PROFILE = 1055;
constexpr UINT_PTR TIMER_RESTORE_GAME_LIGHT = 1066;
constexpr UINT_PTR TIMER_POLL_SETTINGS = 1067;
constexpr UINT_PTR TIMER_HIDE_MODIFY_TIP = 1069;
constexpr UINT_PTR TIMER_FIRMWARE_CHECK = 1070;
constexpr UINT_PTR TIMER_ADD_TRAY_ICON = 1071;
constexpr UINT_PTR TIMER_WATCH_FOLLOWED_UPDATE = 1072;  // looks whether a followed updater has ended
constexpr UINT_PTR TIMER_SHOW_HELD_FAILURES = 1073;     // looks whether the box that held write failures closed

constexpr UINT kShowTrayMenuDelayMs = 10;
constexpr UINT kShowHeldFailuresMs = 100;
constexpr UINT kApplyProfileDelayMs = 400;
constexpr UINT kRestoreGameLightDelayMs = 5000;
constexpr UINT kPollSettingsFirstDelayMs = 5000;
constexpr UINT kPollSettingsDelayMs = 500;
constexpr UINT kHideModifyTipDelayMs = 1000;
constexpr UINT kFirmwareCheckDelayMs = 1100;
constexpr UINT kWatchFollowedUpdateMs = 250;
