// The update engine: plain functions over one process-wide state. Every function returns an int code, 0 on
// success. Not safe for concurrent callers: the updater drives it from its one worker thread.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CfuTypes.h"

CfuDeviceConfig GetDefaultCfuConfig();

// Closes the endpoints still open and stores the engine mode.
int CfuInitialize(int mode);
// Closes the endpoints still open.
int CfuUninitialize();

// The configuration of the device search (the firmware-version report is not looked for).
int CfuSetSearchConfig(CfuDeviceConfig config);
// The configuration of the endpoints opened from now on; the search then also asks for the firmware-version
// report when the resolve-reports flag and the report-caps check are both set.
int CfuSetDeviceConfig(CfuDeviceConfig config);

// Runs the device search; 0 when nothing was found, else the characters the paths need with a zero after each.
int CfuGetDeviceEndpointPathLength();
// Copies the found paths, each followed by a zero; 1 when the next path would not fit.
int CfuGetDeviceEndpointPaths(wchar_t* buffer, int capacity);

// 1 when *handle already names an endpoint (it is then set to the invalid value), or the device cannot be
// opened or its reports resolved; a handle left in *handle is then closed with CfuCloseDeviceEndpoint.
int CfuOpenDeviceEndpoint(const wchar_t* path, CfuHandle* handle);
// 1 when the handle is not an endpoint.
int CfuCloseDeviceEndpoint(CfuHandle handle);
// Fills kCfuDeviceDescriptionSize bytes; 2 when the reports cannot be resolved or the version report not read.
int CfuGetDeviceDescription(CfuHandle handle, uint8_t* description);

int CfuSetOfferFlags(uint32_t flags);

// Building the image list: 8 when already building; 10 when a file cannot be read or has the wrong size, 11 with
// 20 images in the list; 9 when not building.
int CfuStartAddImage();
int CfuAddImage(const wchar_t* offerPath, const wchar_t* payloadPath);
int CfuStopAddImage();
// Why the last CfuAddImage refused a payload file that cannot be sent (too many records, addresses that wrap, an
// empty record); nullptr when it did not.
const char* CfuAddImagePayloadProblem();
// Whether image `index` of the list holds exactly these offer and payload file bytes.
bool CfuImageEquals(uint32_t index, const std::vector<uint8_t>& offerFile, const std::vector<uint8_t>& payloadFile);

// 1 when the endpoint has a callback already.
int CfuRegisterUpdateStatusCallback(CfuHandle handle, UpdateStatusCallback callback);
int CfuUnregisterUpdateStatusCallback(CfuHandle handle);

// The reject reason of the last offer the endpoint's device rejected; 1 when it rejected none.
int CfuGetOfferRejectReason(CfuHandle handle, int* reason);

// Runs the whole update on the calling thread (the status callback is called there); returns the update's code.
int CfuUpdate(CfuHandle handle);

// Exported by the program for other programs: every present HID interface. HIDGetAllDeviceNumber lists them and
// returns their number; HIDGetAllDeviceInfo fills one record per interface of that listing (never more than the
// number returned) and returns 1 when the capabilities of the last one could not be read.
extern "C" __declspec(dllexport) int HIDGetAllDeviceNumber();
extern "C" __declspec(dllexport) int HIDGetAllDeviceInfo(HidDeviceInfoRecord* records);
