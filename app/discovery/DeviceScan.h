// The discovery thread: polls the HID interfaces of the machine, claims the supported ones and hands each
// claimed or released interface slot to the main window with a synchronous message.
#pragma once

#include <windows.h>

class DeviceSlotLists;

struct DeviceScanSettings {
    HWND mainWindow = nullptr;  // receives UIMSG_DEVICE_ARRIVED / UIMSG_DEVICE_REMOVED and WM_APPACTIVE
    UINT appActiveMessage = 0;  // WM_APPACTIVE, posted once after the first enumeration (0: none)
    DWORD pauseMs = 100;        // sleep after each pass
};

// Runs passes until stopEvent is set (or waiting on it fails) or an enumeration fails; returns 0.
unsigned RunDeviceScan(DeviceSlotLists& slots, HANDLE stopEvent, const DeviceScanSettings& settings);

// One pass; false when the enumeration failed and the thread must end. firstPass is cleared after the first
// enumeration.
bool RunDeviceScanPass(DeviceSlotLists& slots, const DeviceScanSettings& settings, class DeviceCommandChannel& probe,
                       bool& firstPass);
