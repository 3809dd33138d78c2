// Routes every HID-related Win32 call of the including file through the HID seam.
//
// Include this instead of setupapi.h, cfgmgr32.h, hidsdi.h and hidpi.h and keep calling the usual
// names: the macros below send them to HidSeam_* functions with identical signatures. By default
// the seam forwards to the real Windows API. When a simulated bus is active (see hidseam/Bus.h and
// the KESTRO_SIM_BUS environment variable), HID interface paths, handles, device-interface sets and
// preparsed data of that bus are served by it; everything else still goes to the real API, so
// files, events and other handles keep working unchanged.
#pragma once

#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

extern "C" {

// File and overlapped I/O (pass through for anything that is not a simulated HID handle or path).
HANDLE WINAPI HidSeam_CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                  LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                                  DWORD flagsAndAttributes, HANDLE templateFile);
// Bus has no read method. Input reports are pushed in through HandleSink::onInputReport and wait
// in the seam's queue for the handle, and a read on a simulated handle is fed from there.
BOOL WINAPI HidSeam_ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                             LPOVERLAPPED overlapped);
// On a simulated handle the report goes to Bus::write with a token, and the result comes back
// separately through HandleSink::onWriteDone. A stalled device may give no result, so a caller
// should wait with a limit and then cancel.
BOOL WINAPI HidSeam_WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                              LPOVERLAPPED overlapped);
// Records of simulated transfers are kept by the seam and not by the kernel, so their outcome has
// to be asked for under this name.
BOOL WINAPI HidSeam_GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred,
                                        BOOL wait);
// By the Win32 contract this covers only requests issued by the calling thread; HidSeam_CancelIoEx
// reaches those of other threads too.
BOOL WINAPI HidSeam_CancelIo(HANDLE file);
// A null overlapped means every request on the handle. Bus offers no cancel call, so cancelling a
// simulated transfer is the seam's work alone, and the token of a cancelled write may still be
// reported later.
BOOL WINAPI HidSeam_CancelIoEx(HANDLE file, LPOVERLAPPED overlapped);
// Takes any kind of object, not just files, because the macro below catches every CloseHandle in
// the including file. For a simulated handle, Bus::close marks the point after which the sink gets
// no more calls.
BOOL WINAPI HidSeam_CloseHandle(HANDLE object);

// hid.dll: device functions.
void NTAPI HidSeam_HidD_GetHidGuid(LPGUID hidGuid);
// As with hid.dll, the caller sets attributes->Size first. The version number may differ between
// two calls on one open handle, since the bus allows it to change while plugged.
BOOLEAN NTAPI HidSeam_HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);
// The returned pointer is also the key by which the HidP_* functions below recognise a simulated
// interface, so it must be passed on unchanged and released with HidSeam_HidD_FreePreparsedData.
BOOLEAN NTAPI HidSeam_HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData);
BOOLEAN NTAPI HidSeam_HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
// The input queue belongs to the seam, one for each handle, so there is no matching call on Bus.
BOOLEAN NTAPI HidSeam_HidD_FlushQueue(HANDLE device);
// The caller puts the report id in the first byte of the buffer before the call. The whole buffer
// length counts, id byte included.
BOOLEAN NTAPI HidSeam_HidD_GetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);
BOOLEAN NTAPI HidSeam_HidD_SetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);
// Asks the device for its report through Bus::getInputReport, whereas HidSeam_ReadFile takes
// reports that the device sent by itself.
BOOLEAN NTAPI HidSeam_HidD_GetInputReport(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);
// Synchronous, with the error returned by Bus::setOutputReport itself; no write token or
// onWriteDone is involved, unlike HidSeam_WriteFile.
BOOLEAN NTAPI HidSeam_HidD_SetOutputReport(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength);
BOOLEAN NTAPI HidSeam_HidD_GetNumInputBuffers(HANDLE device, PULONG numberBuffers);
BOOLEAN NTAPI HidSeam_HidD_SetNumInputBuffers(HANDLE device, ULONG numberBuffers);
// For this and the other string functions bufferLength counts bytes, not wide characters.
BOOLEAN NTAPI HidSeam_HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength);
BOOLEAN NTAPI HidSeam_HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength);
BOOLEAN NTAPI HidSeam_HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength);
BOOLEAN NTAPI HidSeam_HidD_GetIndexedString(HANDLE device, ULONG stringIndex, PVOID buffer, ULONG bufferLength);

// hid.dll: report parsing over preparsed data.
NTSTATUS NTAPI HidSeam_HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);
// On entry buttonCapsLength holds the room in entries, on return the number of entries copied. For
// simulated data this is the specific form below with no filter set.
NTSTATUS NTAPI HidSeam_HidP_GetButtonCaps(HIDP_REPORT_TYPE reportType, PHIDP_BUTTON_CAPS buttonCaps,
                                          PUSHORT buttonCapsLength, PHIDP_PREPARSED_DATA preparsedData);
// A zero usage page, link collection or usage leaves that filter out.
NTSTATUS NTAPI HidSeam_HidP_GetSpecificButtonCaps(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                                  USHORT linkCollection, USAGE usage,
                                                  PHIDP_BUTTON_CAPS buttonCaps, PUSHORT buttonCapsLength,
                                                  PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS NTAPI HidSeam_HidP_GetValueCaps(HIDP_REPORT_TYPE reportType, PHIDP_VALUE_CAPS valueCaps,
                                         PUSHORT valueCapsLength, PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS NTAPI HidSeam_HidP_GetSpecificValueCaps(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                                 USHORT linkCollection, USAGE usage,
                                                 PHIDP_VALUE_CAPS valueCaps, PUSHORT valueCapsLength,
                                                 PHIDP_PREPARSED_DATA preparsedData);
// When the array is null or too short, nodesLength returns the number of nodes needed, so a caller
// can ask once for the size and then again for the data.
NTSTATUS NTAPI HidSeam_HidP_GetLinkCollectionNodes(PHIDP_LINK_COLLECTION_NODE nodes, PULONG nodesLength,
                                                   PHIDP_PREPARSED_DATA preparsedData);
// An upper bound for the list that HidSeam_HidP_GetUsages fills. It has no status to return, so a
// simulated interface answers 0 for an unknown report type.
ULONG NTAPI HidSeam_HidP_MaxUsageListLength(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                            PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS NTAPI HidSeam_HidP_GetUsages(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                      PUSAGE usageList, PULONG usageLength, PHIDP_PREPARSED_DATA preparsedData,
                                      PCHAR report, ULONG reportLength);
// Gives the raw bits without sign extension: an 8-bit field holding -1 reads as 255. The scaled
// form below handles the sign.
NTSTATUS NTAPI HidSeam_HidP_GetUsageValue(HIDP_REPORT_TYPE reportType, USAGE usagePage, USHORT linkCollection,
                                          USAGE usage, PULONG usageValue, PHIDP_PREPARSED_DATA preparsedData,
                                          PCHAR report, ULONG reportLength);
NTSTATUS NTAPI HidSeam_HidP_GetScaledUsageValue(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                                USHORT linkCollection, USAGE usage, PLONG usageValue,
                                                PHIDP_PREPARSED_DATA preparsedData, PCHAR report,
                                                ULONG reportLength);
// For one usage that holds several values, which HidSeam_HidP_GetUsageValue refuses. The result is
// the packed bits of the field, not one element per value.
NTSTATUS NTAPI HidSeam_HidP_GetUsageValueArray(HIDP_REPORT_TYPE reportType, USAGE usagePage,
                                               USHORT linkCollection, USAGE usage, PCHAR usageValue,
                                               USHORT usageValueByteLength, PHIDP_PREPARSED_DATA preparsedData,
                                               PCHAR report, ULONG reportLength);

// SetupAPI device-interface enumeration.
HDEVINFO WINAPI HidSeam_SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags);
// Callers count memberIndex up from 0 until the call fails with ERROR_NO_MORE_ITEMS, and set
// cbSize in deviceInterfaceData beforehand.
BOOL WINAPI HidSeam_SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData,
                                                const GUID* interfaceClassGuid, DWORD memberIndex,
                                                PSP_DEVICE_INTERFACE_DATA deviceInterfaceData);
// Usually called twice: first without a buffer to learn requiredSize, then with one whose cbSize
// is the size of the fixed structure and not of the whole buffer.
BOOL WINAPI HidSeam_SetupDiGetDeviceInterfaceDetailW(HDEVINFO deviceInfoSet,
                                                     PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                                     PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail,
                                                     DWORD detailSize, PDWORD requiredSize,
                                                     PSP_DEVINFO_DATA deviceInfoData);
BOOL WINAPI HidSeam_SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet);

// Configuration manager device-interface lists.
CONFIGRET WINAPI HidSeam_CM_Get_Device_Interface_List_SizeW(PULONG length, LPGUID interfaceClassGuid,
                                                            DEVINSTID_W deviceId, ULONG flags);
// bufferLength counts characters, and the paths come back one after another, each ending in a
// null, with an extra null after the last. The list can grow after its size was read, so callers
// should be ready to repeat both steps.
CONFIGRET WINAPI HidSeam_CM_Get_Device_Interface_ListW(LPGUID interfaceClassGuid, DEVINSTID_W deviceId,
                                                       PWCHAR buffer, ULONG bufferLength, ULONG flags);

}  // extern "C"

// The seam's own sources define HIDSEAM_IMPLEMENTATION to reach the real functions by name.
#ifndef HIDSEAM_IMPLEMENTATION

#define CreateFileW HidSeam_CreateFileW
// These macros replace the bare name wherever it appears later in the including file, even after
// :: or as a member name. The Windows headers are included above them so that the real
// declarations keep their names.
#define ReadFile HidSeam_ReadFile
#define WriteFile HidSeam_WriteFile
#define GetOverlappedResult HidSeam_GetOverlappedResult
#define CancelIo HidSeam_CancelIo
#define CancelIoEx HidSeam_CancelIoEx
#define CloseHandle HidSeam_CloseHandle

#define HidD_GetHidGuid HidSeam_HidD_GetHidGuid
#define HidD_GetAttributes HidSeam_HidD_GetAttributes
// This name and the HidP_* names have to be redirected together: hid.dll knows nothing of
// preparsed data that the seam made for a simulated interface.
#define HidD_GetPreparsedData HidSeam_HidD_GetPreparsedData
#define HidD_FreePreparsedData HidSeam_HidD_FreePreparsedData
#define HidD_FlushQueue HidSeam_HidD_FlushQueue
#define HidD_GetFeature HidSeam_HidD_GetFeature
#define HidD_SetFeature HidSeam_HidD_SetFeature
#define HidD_GetInputReport HidSeam_HidD_GetInputReport
#define HidD_SetOutputReport HidSeam_HidD_SetOutputReport
#define HidD_GetNumInputBuffers HidSeam_HidD_GetNumInputBuffers
#define HidD_SetNumInputBuffers HidSeam_HidD_SetNumInputBuffers
#define HidD_GetManufacturerString HidSeam_HidD_GetManufacturerString
#define HidD_GetProductString HidSeam_HidD_GetProductString
#define HidD_GetSerialNumberString HidSeam_HidD_GetSerialNumberString
#define HidD_GetIndexedString HidSeam_HidD_GetIndexedString

#define HidP_GetCaps HidSeam_HidP_GetCaps
#define HidP_GetButtonCaps HidSeam_HidP_GetButtonCaps
#define HidP_GetSpecificButtonCaps HidSeam_HidP_GetSpecificButtonCaps
#define HidP_GetValueCaps HidSeam_HidP_GetValueCaps
#define HidP_GetSpecificValueCaps HidSeam_HidP_GetSpecificValueCaps
#define HidP_GetLinkCollectionNodes HidSeam_HidP_GetLinkCollectionNodes
#define HidP_MaxUsageListLength HidSeam_HidP_MaxUsageListLength
#define HidP_GetUsages HidSeam_HidP_GetUsages
#define HidP_GetUsageValue HidSeam_HidP_GetUsageValue
#define HidP_GetScaledUsageValue HidSeam_HidP_GetScaledUsageValue
#define HidP_GetUsageValueArray HidSeam_HidP_GetUsageValueArray

#define SetupDiGetClassDevsW HidSeam_SetupDiGetClassDevsW
// The set functions go together for the same reason: a simulated device-interface set means
// something to the seam only. The names without a suffix arrive here too in a UNICODE build, since
// they expand to the W names first.
#define SetupDiEnumDeviceInterfaces HidSeam_SetupDiEnumDeviceInterfaces
#define SetupDiGetDeviceInterfaceDetailW HidSeam_SetupDiGetDeviceInterfaceDetailW
#define SetupDiDestroyDeviceInfoList HidSeam_SetupDiDestroyDeviceInfoList

#define CM_Get_Device_Interface_List_SizeW HidSeam_CM_Get_Device_Interface_List_SizeW
#define CM_Get_Device_Interface_ListW HidSeam_CM_Get_Device_Interface_ListW

#endif  // HIDSEAM_IMPLEMENTATION
