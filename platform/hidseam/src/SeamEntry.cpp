// The HidSeam_* entry points for file I/O, hid.dll device calls, SetupAPI and CfgMgr: a
// simulated handle, path or set goes to the seam's simulation, anything else to Windows.
#include <cstddef>
#include <cwctype>

#include "SeamState.h"

using hidseam::Bytes;
using hidseam::SeamState;
using hidseam::SimFile;

namespace {

// Interface class of HID devices, used to recognise queries and to fill their answers. The setup
// class below it is a different GUID and only goes into SP_DEVINFO_DATA.
const GUID kHidInterfaceGuid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
const GUID kHidClassGuid = {0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};

// Compares without regard to case by lowering the name only, so the prefix must stay in lower
// case. A name shorter than the prefix mismatches at its terminator, which ends the loop before
// anything past it is read.
bool isHidInterfacePath(LPCWSTR name)
{
    if (!name) return false;
    const wchar_t* prefix = L"\\\\?\\hid#";
    for (size_t i = 0; prefix[i]; ++i)
        if (std::towlower(name[i]) != prefix[i]) return false;
    return true;
}

bool isHidGuid(const GUID* guid) { return guid && IsEqualGUID(*guid, kHidInterfaceGuid); }

// Sets the error and returns in one expression, so a failing branch needs a single statement.
// FALSE converts to BOOLEAN as well, which lets the HidD_ functions use it.
BOOL fail(DWORD error)
{
    ::SetLastError(error);
    return FALSE;
}

// Returns the simulated handle or null; a simulated handle that was unplugged still counts.
std::shared_ptr<SimFile> simFile(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE) return nullptr;
    return SeamState::instance().file(handle);
}

BOOLEAN copyString(const std::wstring& text, PVOID buffer, ULONG bufferLength)
{
    // A string the device does not have is stored empty and reported as a failure, not as an empty
    // text.
    if (text.empty() || !buffer) return fail(ERROR_INVALID_PARAMETER);
    // Sizes are in bytes and include the terminator: "Pad" needs 8. A buffer that is too small
    // gets nothing, not a shortened text.
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (bufferLength < bytes) return fail(ERROR_INVALID_USER_BUFFER);
    memcpy(buffer, text.c_str(), bytes);
    return TRUE;
}

}  // namespace

extern "C" {

HANDLE WINAPI HidSeam_CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                  LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                                  DWORD flagsAndAttributes, HANDLE templateFile)
{
    if (isHidInterfacePath(fileName)) {
        // Without a bus even a HID path goes on to Windows, so real devices still open when no
        // simulation is active.
        if (auto bus = SeamState::instance().bus()) {
            // A device interface exists already and can only be opened, so the dispositions that
            // create or truncate are refused.
            if (creationDisposition != OPEN_EXISTING) {
                ::SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            auto file = std::make_shared<SimFile>(bus, desiredAccess, (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
            const uint32_t error = file->open(fileName);
            if (error != 0) {
                // open can fail with a token already made. The file is not in the table yet, so
                // HidSeam_CloseHandle would never find it and the token must be closed here.
                if (file->token()) ::CloseHandle(file->token());
                ::SetLastError(error);
                return INVALID_HANDLE_VALUE;
            }
            // From here on simFile finds the token, and the other entry points treat it as
            // simulated. Adding the file only after a successful open keeps failed ones out of the
            // table.
            SeamState::instance().addFile(file);
            ::SetLastError(ERROR_SUCCESS);
            return file->token();
        }
    }
    return ::CreateFileW(fileName, desiredAccess, shareMode, securityAttributes, creationDisposition,
                         flagsAndAttributes, templateFile);
}

BOOL WINAPI HidSeam_ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    if (auto sim = simFile(file)) return sim->read(buffer, bytesToRead, bytesRead, overlapped);
    return ::ReadFile(file, buffer, bytesToRead, bytesRead, overlapped);
}

BOOL WINAPI HidSeam_WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                              LPOVERLAPPED overlapped)
{
    if (auto sim = simFile(file)) return sim->write(buffer, bytesToWrite, bytesWritten, overlapped);
    return ::WriteFile(file, buffer, bytesToWrite, bytesWritten, overlapped);
}

BOOL WINAPI HidSeam_GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait)
{
    if (auto sim = simFile(file)) return sim->getOverlappedResult(overlapped, bytesTransferred, wait);
    return ::GetOverlappedResult(file, overlapped, bytesTransferred, wait);
}

BOOL WINAPI HidSeam_CancelIo(HANDLE file)
{
    if (auto sim = simFile(file)) return sim->cancel(nullptr, false);
    return ::CancelIo(file);
}

BOOL WINAPI HidSeam_CancelIoEx(HANDLE file, LPOVERLAPPED overlapped)
{
    // A null OVERLAPPED is legal here too and means every request on the handle, so the second
    // argument is what tells this call from CancelIo.
    if (auto sim = simFile(file)) return sim->cancel(overlapped, true);
    return ::CancelIoEx(file, overlapped);
}

BOOL WINAPI HidSeam_CloseHandle(HANDLE object)
{
    if (object && object != INVALID_HANDLE_VALUE) {
        // The entry must leave the table before the token is closed. Windows may reuse a handle
        // value at once, and a stale entry would then capture calls meant for the new object. The
        // local pointer keeps the SimFile alive through both steps.
        if (auto sim = SeamState::instance().removeFile(object)) {
            sim->close();
            return ::CloseHandle(sim->token());
        }
    }
    return ::CloseHandle(object);
}

void NTAPI HidSeam_HidD_GetHidGuid(LPGUID hidGuid)
{
    // The answer comes from the constant whenever a bus is active, so a caller passes on the same
    // GUID that isHidGuid compares against.
    if (SeamState::instance().bus()) {
        if (hidGuid) *hidGuid = kHidInterfaceGuid;
        return;
    }
    ::HidD_GetHidGuid(hidGuid);
}

BOOLEAN NTAPI HidSeam_HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes)
{
    if (auto sim = simFile(device)) {
        if (!attributes) return fail(ERROR_INVALID_PARAMETER);
        // An unplugged file stays in the table until it is closed, so the handle is still
        // recognised and fails here instead of reaching Windows, which knows nothing of the device
        // behind it.
        if (sim->unplugged()) return fail(ERROR_DEVICE_NOT_CONNECTED);
        const hidseam::InterfaceDescription d = sim->description();
        attributes->Size = sizeof(HIDD_ATTRIBUTES);
        attributes->VendorID = d.vendorId;
        attributes->ProductID = d.productId;
        attributes->VersionNumber = d.versionNumber;
        return TRUE;
    }
    return ::HidD_GetAttributes(device, attributes);
}

BOOLEAN NTAPI HidSeam_HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData)
{
    // Each successful call registers a new marker, which the caller must give back through
    // HidSeam_HidD_FreePreparsedData. The table shares ownership of the parsed layout, so the data
    // stays valid after the device handle is closed.
    if (auto sim = simFile(device)) {
        if (!preparsedData) return fail(ERROR_INVALID_PARAMETER);
        if (sim->unplugged()) return fail(ERROR_DEVICE_NOT_CONNECTED);
        *preparsedData = SeamState::instance().addPreparsed(sim->parsed());
        return TRUE;
    }
    return ::HidD_GetPreparsedData(device, preparsedData);
}

BOOLEAN NTAPI HidSeam_HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData)
{
    // The pointer itself decides: one that is not in the table came from Windows and is released
    // there.
    if (SeamState::instance().freePreparsed(preparsedData)) return TRUE;
    return ::HidD_FreePreparsedData(preparsedData);
}

BOOLEAN NTAPI HidSeam_HidD_FlushQueue(HANDLE device)
{
    if (auto sim = simFile(device)) {
        if (sim->unplugged()) return fail(ERROR_DEVICE_NOT_CONNECTED);
        sim->flush();
        return TRUE;
    }
    return ::HidD_FlushQueue(device);
}

namespace {

// Feature and output requests: the buffer must hold the whole report of the id in byte 0.
enum class Request { GetFeature, SetFeature, GetInput, SetOutput };

// Checks the request against the parsed layout, runs it on a private copy of the report and, for
// the two Get requests, copies the reply back. A refused or failed request therefore leaves the
// caller's buffer as it was.
BOOLEAN reportRequest(const std::shared_ptr<SimFile>& sim, Request request, PVOID buffer, ULONG length)
{
    if (!buffer || length == 0) return fail(ERROR_INVALID_PARAMETER);
    if (sim->unplugged()) return fail(ERROR_DEVICE_NOT_CONNECTED);
    // Input is 0, output 1 and feature 2, the same order as the kind letters in the layout text.
    // Both feature requests share the last value.
    const int kind = request == Request::GetInput ? 0 : request == Request::SetOutput ? 1 : 2;
    auto parsed = sim->parsed();
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Byte 0 must hold the report id even for a Get request, because it selects the report. A
    // length of 0 means that the device has no report of this kind with that id.
    const uint16_t reportLength = parsed->reportLengthForId(kind, bytes[0]);
    if (reportLength == 0) return fail(ERROR_INVALID_PARAMETER);
    if (length < reportLength) return fail(ERROR_INVALID_USER_BUFFER);

    // Only the report's own bytes go to the bus, however long the buffer is: with a 9-byte report
    // in a 64-byte buffer, 9 are passed on.
    Bytes report(bytes, bytes + reportLength);
    const auto& bus = sim->bus();
    uint32_t error = 0;
    switch (request) {
    case Request::GetFeature: error = bus->getFeature(sim->busId(), report); break;
    case Request::SetFeature: error = bus->setFeature(sim->busId(), report); break;
    case Request::GetInput: error = bus->getInputReport(sim->busId(), report); break;
    case Request::SetOutput: error = bus->setOutputReport(sim->busId(), report); break;
    }
    if (error != 0) return fail(error);
    if (request == Request::GetFeature || request == Request::GetInput) {
        // The whole buffer is cleared first, so no old bytes remain behind a short reply. The bus
        // may change the size of the vector, hence the limit in the copy below.
        memset(bytes, 0, length);
        memcpy(bytes, report.data(), report.size() < length ? report.size() : length);
    }
    return TRUE;
}

}  // namespace

BOOLEAN NTAPI HidSeam_HidD_GetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength)
{
    if (auto sim = simFile(device)) return reportRequest(sim, Request::GetFeature, reportBuffer, reportBufferLength);
    return ::HidD_GetFeature(device, reportBuffer, reportBufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_SetFeature(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength)
{
    if (auto sim = simFile(device)) return reportRequest(sim, Request::SetFeature, reportBuffer, reportBufferLength);
    return ::HidD_SetFeature(device, reportBuffer, reportBufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_GetInputReport(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength)
{
    if (auto sim = simFile(device)) return reportRequest(sim, Request::GetInput, reportBuffer, reportBufferLength);
    return ::HidD_GetInputReport(device, reportBuffer, reportBufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_SetOutputReport(HANDLE device, PVOID reportBuffer, ULONG reportBufferLength)
{
    if (auto sim = simFile(device)) return reportRequest(sim, Request::SetOutput, reportBuffer, reportBufferLength);
    return ::HidD_SetOutputReport(device, reportBuffer, reportBufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_GetNumInputBuffers(HANDLE device, PULONG numberBuffers)
{
    if (auto sim = simFile(device)) {
        if (!numberBuffers) return fail(ERROR_INVALID_PARAMETER);
        *numberBuffers = sim->inputBufferCount();
        return TRUE;
    }
    return ::HidD_GetNumInputBuffers(device, numberBuffers);
}

BOOLEAN NTAPI HidSeam_HidD_SetNumInputBuffers(HANDLE device, ULONG numberBuffers)
{
    // The SimFile decides which counts it accepts; a refusal is reported as an invalid parameter.
    if (auto sim = simFile(device)) return sim->setInputBufferCount(numberBuffers) ? TRUE : fail(ERROR_INVALID_PARAMETER);
    return ::HidD_SetNumInputBuffers(device, numberBuffers);
}

BOOLEAN NTAPI HidSeam_HidD_GetManufacturerString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    if (auto sim = simFile(device)) return copyString(sim->description().manufacturer, buffer, bufferLength);
    return ::HidD_GetManufacturerString(device, buffer, bufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_GetProductString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    if (auto sim = simFile(device)) return copyString(sim->description().product, buffer, bufferLength);
    return ::HidD_GetProductString(device, buffer, bufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength)
{
    if (auto sim = simFile(device)) return copyString(sim->description().serialNumber, buffer, bufferLength);
    return ::HidD_GetSerialNumberString(device, buffer, bufferLength);
}

BOOLEAN NTAPI HidSeam_HidD_GetIndexedString(HANDLE device, ULONG stringIndex, PVOID buffer, ULONG bufferLength)
{
    if (simFile(device)) return fail(ERROR_INVALID_PARAMETER);  // simulated devices carry no string table
    return ::HidD_GetIndexedString(device, stringIndex, buffer, bufferLength);
}

HDEVINFO WINAPI HidSeam_SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR enumerator, HWND parent, DWORD flags)
{
    // Only a query for HID interfaces alone is simulated. With DIGCF_ALLCLASSES the class GUID
    // does not limit the search, so that query goes to Windows in full.
    if ((flags & DIGCF_DEVICEINTERFACE) && !(flags & DIGCF_ALLCLASSES) && isHidGuid(classGuid)) {
        if (auto bus = SeamState::instance().bus()) {
            std::vector<std::wstring> paths;
            // An enumerator filter matches no simulated device, yet the caller still gets a valid
            // set; it is just empty. The list is taken once here, so member indexes keep their
            // meaning while devices come and go.
            if (!enumerator || !*enumerator) paths = bus->listInterfaces();
            ::SetLastError(ERROR_SUCCESS);
            return SeamState::instance().addInterfaceSet(std::move(paths));
        }
    }
    return ::SetupDiGetClassDevsW(classGuid, enumerator, parent, flags);
}

BOOL WINAPI HidSeam_SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData,
                                                const GUID* interfaceClassGuid, DWORD memberIndex,
                                                PSP_DEVICE_INTERFACE_DATA deviceInterfaceData)
{
    std::vector<std::wstring> paths;
    // The paths are copied out under the state's lock, so the code below works on its own list
    // even if another thread frees the set.
    if (SeamState::instance().interfaceSet(deviceInfoSet, &paths)) {
        if (!interfaceClassGuid || !deviceInterfaceData) return fail(ERROR_INVALID_PARAMETER);
        if (deviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
        // A filter that matches nothing ends the enumeration just as running past the last path
        // does, which is how callers expect their loop to stop.
        if (deviceInfoData || !isHidGuid(interfaceClassGuid) || memberIndex >= paths.size())
            return fail(ERROR_NO_MORE_ITEMS);
        deviceInterfaceData->InterfaceClassGuid = kHidInterfaceGuid;
        deviceInterfaceData->Flags = SPINT_ACTIVE;
        // Stores the position plus one, so that 0 can stand for a structure that was never filled
        // in. Member 0 is stored as 1, and the detail call turns it back into paths[0].
        deviceInterfaceData->Reserved = static_cast<ULONG_PTR>(memberIndex) + 1;
        return TRUE;
    }
    return ::SetupDiEnumDeviceInterfaces(deviceInfoSet, deviceInfoData, interfaceClassGuid, memberIndex,
                                         deviceInterfaceData);
}

BOOL WINAPI HidSeam_SetupDiGetDeviceInterfaceDetailW(HDEVINFO deviceInfoSet, PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                                     PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD detailSize,
                                                     PDWORD requiredSize, PSP_DEVINFO_DATA deviceInfoData)
{
    std::vector<std::wstring> paths;
    if (SeamState::instance().interfaceSet(deviceInfoSet, &paths)) {
        if (!deviceInterfaceData || deviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA))
            return fail(ERROR_INVALID_PARAMETER);
        const ULONG_PTR index = deviceInterfaceData->Reserved;
        if (index == 0 || index > paths.size()) return fail(ERROR_INVALID_PARAMETER);
        const std::wstring& path = paths[index - 1];
        // Counts bytes from the start of the structure through the terminator. DevicePath starts
        // at offset 4, so a path of 40 characters needs 4 + 82 = 86.
        const DWORD needed = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                                (path.size() + 1) * sizeof(WCHAR));
        // Written before the buffer checks, because callers first ask with a null buffer and size
        // 0, expect ERROR_INSUFFICIENT_BUFFER and allocate what is reported here.
        if (requiredSize) *requiredSize = needed;
        if (!detail) return fail(detailSize ? ERROR_INVALID_USER_BUFFER : ERROR_INSUFFICIENT_BUFFER);
        // cbSize is the size of the fixed structure, not of the allocated buffer; that one arrives
        // in detailSize.
        if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return fail(ERROR_INVALID_USER_BUFFER);
        if (detailSize < needed) return fail(ERROR_INSUFFICIENT_BUFFER);
        memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
        if (deviceInfoData) {
            // This check comes after the path was copied, so on this failure the detail buffer is
            // already filled.
            if (deviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) return fail(ERROR_INVALID_USER_BUFFER);
            deviceInfoData->ClassGuid = kHidClassGuid;
            // The device instance is just the position in this set, starting at 1, so the same
            // number in another set can mean another device.
            deviceInfoData->DevInst = static_cast<DWORD>(index);
            deviceInfoData->Reserved = 0;
        }
        return TRUE;
    }
    return ::SetupDiGetDeviceInterfaceDetailW(deviceInfoSet, deviceInterfaceData, detail, detailSize, requiredSize,
                                              deviceInfoData);
}

BOOL WINAPI HidSeam_SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet)
{
    if (SeamState::instance().freeInterfaceSet(deviceInfoSet)) return TRUE;
    return ::SetupDiDestroyDeviceInfoList(deviceInfoSet);
}

namespace {

// Builds the list form CfgMgr uses: each path with its terminator, then one more terminator. Paths
// of 3 and 5 characters give 4 + 6 + 1 = 11. With no devices, or with a device id filter, the list
// is that last terminator alone, so its size is never 0.
std::vector<wchar_t> simulatedInterfaceList(DEVINSTID_W deviceId)
{
    std::vector<wchar_t> list;
    auto bus = SeamState::instance().bus();
    if (bus && (!deviceId || !*deviceId)) {
        for (const std::wstring& path : bus->listInterfaces()) {
            list.insert(list.end(), path.begin(), path.end());
            list.push_back(L'\0');
        }
    }
    list.push_back(L'\0');
    return list;
}

}  // namespace

CONFIGRET WINAPI HidSeam_CM_Get_Device_Interface_List_SizeW(PULONG length, LPGUID interfaceClassGuid,
                                                            DEVINSTID_W deviceId, ULONG flags)
{
    if (isHidGuid(interfaceClassGuid) && SeamState::instance().bus()) {
        if (!length) return CR_INVALID_POINTER;
        *length = static_cast<ULONG>(simulatedInterfaceList(deviceId).size());
        return CR_SUCCESS;
    }
    return ::CM_Get_Device_Interface_List_SizeW(length, interfaceClassGuid, deviceId, flags);
}

CONFIGRET WINAPI HidSeam_CM_Get_Device_Interface_ListW(LPGUID interfaceClassGuid, DEVINSTID_W deviceId, PWCHAR buffer,
                                                       ULONG bufferLength, ULONG flags)
{
    // The list is built afresh, so it can have grown since the size was asked. The caller then
    // gets CR_BUFFER_SMALL and has to ask for the size again.
    if (isHidGuid(interfaceClassGuid) && SeamState::instance().bus()) {
        if (!buffer || bufferLength == 0) return CR_INVALID_POINTER;
        const std::vector<wchar_t> list = simulatedInterfaceList(deviceId);
        if (list.size() > bufferLength) {
            // Leaves an empty string for callers that ignore the result; the check above
            // guarantees room for this character.
            buffer[0] = L'\0';
            return CR_BUFFER_SMALL;
        }
        // bufferLength and the list size count characters, while memcpy needs bytes.
        memcpy(buffer, list.data(), list.size() * sizeof(wchar_t));
        return CR_SUCCESS;
    }
    return ::CM_Get_Device_Interface_ListW(interfaceClassGuid, deviceId, buffer, bufferLength, flags);
}

}  // extern "C"
