// The broadcast of the update's status, the status callback that feeds it, and the device values the sequence
// searches with.
#pragma once

#include <windows.h>

#include "engine/CfuTypes.h"
#include "support/DeviceInfoFile.h"
#include "sharedmessages/UpdateStatus.h"

// UWM_UPDATE_STATUS, registered at start under the text of string resource 101.
extern UINT g_updateStatusMessage;
// DeviceInfoValues, read from the device-information file at start.
extern DeviceInfoValues g_deviceInfoValues;

// Posts UWM_UPDATE_STATUS to all top-level windows of all applications.
void BroadcastUpdateStatus(UpdateStatusCode code, LPARAM lParam);

// The status callback of the update: standard output, debugger output, log and the progress broadcast.
int ReportUpdateStatus(CfuHandle endpoint, const UpdateProgress* progress);

// After an update whose result is success: a 2 s pause, the success text in green and the finished broadcast.
void ReportUpdateSucceeded();

// Writes text to standard output at once (the program's diagnostics are followed by whoever started it).
void PrintOut(const char* format, ...);
