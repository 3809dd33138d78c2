// The device tab's timers: UI-library control timers set on the tab, each killed when it fires and armed
// again explicitly.
#pragma once

#include <windows.h>

constexpr UINT TIMER_LIGHT_FRAME = 1000;
constexpr UINT TIMER_DEVICE_CONNECT = 1001;
constexpr UINT TIMER_DEVICE_RESYNC = 1002;
constexpr UINT TIMER_DEVICE_SPARE_A = 1003;
constexpr UINT TIMER_DEVICE_SPARE_B = 1004;
constexpr UINT TIMER_DEVICE_BATTERY = 1005;
constexpr UINT TIMER_WIRELESS_PRESENCE = 1007;

// Periods in milliseconds.
constexpr UINT kFirstLightFrameMs = 5;
constexpr UINT kWiredLightFrameMs = 10;
constexpr UINT kReceiverLightFrameMs = 50;
// While nothing uses the LED values (the window is hidden and nothing is streamed to the device).
constexpr UINT kUnusedLightFrameMs = 100;
constexpr UINT kConnectMs = 500;
constexpr UINT kConnectRetryMs = 3000;
constexpr UINT kFirstBatteryMs = 50;
constexpr UINT kBatteryMs = 5000;
constexpr UINT kFirstPresenceMs = 2000;
constexpr UINT kPresenceMs = 3000;
constexpr UINT kKeyboardMouseResyncMs = 50;
// A read of the device again that the device left unanswered is tried again after this.
constexpr UINT kResyncRetryMs = 1000;
// How soon a timer that awaits the device's answer (its read on the channel's worker) looks again.
constexpr UINT kAnswerPollMs = 10;
constexpr UINT kPadHeadsetResyncMs = 500;
