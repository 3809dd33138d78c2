/*
 * Runs the update engine's plain functions as short steps over the single state that EngineState
 * returns. Settings such as the search configuration, response wait, engine mode and offer flags
 * are stored there first, and later calls pick them up. A typical run searches for devices, copies
 * the found paths, opens an endpoint, builds the image list and then updates. Work on an endpoint
 * goes through its CDownloadProcedure, looked up by handle, and most handle functions adopt a
 * handle the table does not know yet.
 */
#include "engine/CfuEngine.h"

#include <algorithm>
#include <cstring>

#include "engine/CfuEngineState.h"
#include "engine/CfuReports.h"
#include "engine/CfuTestHooks.h"
#include "engine/FirmwareVersion.h"

// Built on the first call and kept until the process ends, so every caller gets a reference to the
// same object.
CfuEngineState& EngineState()
{
    static CfuEngineState state;
    return state;
}

// The configuration and response wait are taken when the procedure is created, so set both before
// a handle is first used. The map holds pointers, so a returned reference stays valid while other
// endpoints are added, until its own entry is erased.
CDownloadProcedure& CfuEngineState::Endpoint(CfuHandle handle)
{
    auto entry = endpoints.find(handle);
    if (entry == endpoints.end()) {
        auto procedure = std::make_unique<CDownloadProcedure>(filter.Config());
        procedure->SetResponseWait(responseWaitMs);
        procedure->Adopt(handle);
        entry = endpoints.emplace(handle, std::move(procedure)).first;
    }
    return *entry->second;
}

void CfuEngineState::CloseAllEndpoints()
{
    for (auto& entry : endpoints)
        entry.second->Close();
    endpoints.clear();
}

void CfuSetResponseWaitForTesting(DWORD milliseconds)
{
    EngineState().responseWaitMs = milliseconds;
}

CfuDeviceConfig GetDefaultCfuConfig()
{
    CfuDeviceConfig config = {};
    config.vendorId = 0x320F;
    config.productId = 0x226B;
    config.usagePage = 0xFF0B;
    config.usage = 0x0104;
    config.resolveReports = 0;
    config.reportCapsCheck = 1;
    config.reports[kVersionReport] = { 0, 0x62, 0, CfuReportFeature };
    config.reports[kOfferResponseReport] = { 0, 0x8A, 0, CfuReportInput };
    config.reports[kContentResponseReport] = { 0, 0x66, 0, CfuReportInput };
    config.reports[kOfferReport] = { 0, 0x8E, 0, CfuReportOutput };
    config.reports[kContentReport] = { 0, 0x61, 0, CfuReportOutput };
    return config;
}

// Offer flags, search configuration and images survive this call; only endpoints and mode change.
// The mode also sets how often a report is tried: 20 times for mode 0, otherwise 10.
int CfuInitialize(int mode)
{
    CfuEngineState& state = EngineState();
    state.CloseAllEndpoints();
    state.engineMode = mode;
    return 0;
}

int CfuUninitialize()
{
    EngineState().CloseAllEndpoints();
    return 0;
}

int CfuSetSearchConfig(CfuDeviceConfig config)
{
    EngineState().filter.SetConfig(config, false);
    return 0;
}

int CfuSetDeviceConfig(CfuDeviceConfig config)
{
    EngineState().filter.SetConfig(config, config.resolveReports != 0);
    return 0;
}

int CfuGetDeviceEndpointPathLength()
{
    HidDeviceFilter& filter = EngineState().filter;
    filter.FindDevices();
    int length = 0;
    // Two paths of 10 and 12 characters give 11 + 13 = 24.
    for (const std::wstring& path : filter.Paths())
        length += static_cast<int>(path.size()) + 1;
    return length;
}

// Does no search itself: it copies what the filter holds, so call CfuGetDeviceEndpointPathLength
// first to fill and measure the list. With no paths it returns 0 and leaves the buffer untouched.
int CfuGetDeviceEndpointPaths(wchar_t* buffer, int capacity)
{
    size_t used = 0;
    for (const std::wstring& path : EngineState().filter.Paths()) {
        size_t needed = path.size() + 1;
        // The sign is tested before the cast, which would turn a negative capacity into a huge
        // one. With paths needing 11 and 13 characters, a capacity of 24 fits both; 23 returns 1
        // with the first already copied.
        if (!buffer || capacity < 0 || used + needed > static_cast<size_t>(capacity))
            return 1;
        std::memcpy(buffer + used, path.c_str(), needed * sizeof(wchar_t));
        used += needed;
    }
    return 0;
}

int CfuOpenDeviceEndpoint(const wchar_t* path, CfuHandle* handle)
{
    if (!handle)
        return 1;
    CfuEngineState& state = EngineState();
    // *handle is read before it is written, so the caller must initialise it.
    if (state.endpoints.count(*handle)) {
        *handle = kInvalidCfuHandle;
        return 1;
    }
    if (!path) {
        *handle = kInvalidCfuHandle;
        return 1;
    }
    auto procedure = std::make_unique<CDownloadProcedure>(state.filter.Config());
    procedure->SetResponseWait(state.responseWaitMs);
    if (procedure->Open(path, handle) != 0) {
        // The caller closes a handle that was opened (by adopting it in CfuCloseDeviceEndpoint).
        procedure->ReleaseDeviceHandle();
        return 1;
    }
    state.endpoints[*handle] = std::move(procedure);
    return 0;
}

int CfuCloseDeviceEndpoint(CfuHandle handle)
{
    CfuEngineState& state = EngineState();
    auto entry = state.endpoints.find(handle);
    if (entry == state.endpoints.end())
        return 1;
    entry->second->Close();
    state.endpoints.erase(entry);
    return 0;
}

int CfuGetDeviceDescription(CfuHandle handle, uint8_t* description)
{
    CfuEngineState& state = EngineState();
    CDownloadProcedure& procedure = state.Endpoint(handle);
    VersionReport report{};
    if (!description || procedure.QueryFirmwareVersion(report) != 0)
        return 2;

    // Byte 0 of the description is not written here; the four report bytes starting at the
    // component count go to bytes 1 to 4.
    std::memcpy(description + 1, &report[cfu::version::kComponentCount], 4);
    // The count comes from the device, so it is capped before it drives reads from the report and
    // writes to the caller's buffer.
    size_t count = std::min<size_t>(report[cfu::version::kComponentCount], kMaxDescribedComponents);
    for (size_t j = 0; j < count; ++j) {
        uint32_t versionWord = cfu::ReadLe32(&report[cfu::version::VersionWord(j)]);
        uint32_t infoWord = cfu::ReadLe32(&report[cfu::version::InfoWord(j)]);
        FirmwareVersionFields fields = DecodeFirmwareVersion(versionWord, state.engineMode);
        uint8_t* entry = description + kDescriptionHeaderSize + kDescriptionEntrySize * j;
        cfu::WriteLe32(entry + 0, fields.a);
        cfu::WriteLe32(entry + 4, fields.b);
        // Field d goes before c, so the words of an entry are a, b, d, c and the info word.
        cfu::WriteLe32(entry + 8, fields.d);
        cfu::WriteLe32(entry + 12, fields.c);
        cfu::WriteLe32(entry + 16, infoWord);
    }
    return 0;
}

// The flags are read while offers are sent, not stored per endpoint. A nonzero top byte, as in
// 0x01000000, also raises the response wait to 2000 ms.
int CfuSetOfferFlags(uint32_t flags)
{
    EngineState().offerFlags = flags;
    return 0;
}

int CfuStartAddImage()
{
    CfuEngineState& state = EngineState();
    // Remembered acceptances belong to the previous list's images, so they go when a new list is
    // begun.
    state.acceptedOfferTags.clear();
    return state.images.StartAdding();
}

int CfuAddImage(const wchar_t* offerPath, const wchar_t* payloadPath)
{
    if (!offerPath || !payloadPath)
        return 10;
    return EngineState().images.AddImage(offerPath, payloadPath);
}

int CfuStopAddImage()
{
    return EngineState().images.StopAdding();
}

const char* CfuAddImagePayloadProblem()
{
    return PayloadProblemText(EngineState().images.LastPayloadProblem());
}

bool CfuImageEquals(uint32_t index, const std::vector<uint8_t>& offerFile, const std::vector<uint8_t>& payloadFile)
{
    return EngineState().images.ImageEquals(index, offerFile, payloadFile);
}

int CfuRegisterUpdateStatusCallback(CfuHandle handle, UpdateStatusCallback callback)
{
    return EngineState().Endpoint(handle).RegisterStatusCallback(callback);
}

int CfuUnregisterUpdateStatusCallback(CfuHandle handle)
{
    EngineState().Endpoint(handle).UnregisterStatusCallback();
    return 0;
}

int CfuGetOfferRejectReason(CfuHandle handle, int* reason)
{
    const int rejected = EngineState().Endpoint(handle).OfferRejectReason();
    // A negative value stands for no rejection; *reason is then left as it was.
    if (rejected < 0 || !reason)
        return 1;
    *reason = rejected;
    return 0;
}

int CfuUpdate(CfuHandle handle)
{
    // The reference must outlive the whole update, so the status callback must not close this
    // endpoint or reinitialise the engine: either would destroy the running procedure.
    CDownloadProcedure& procedure = EngineState().Endpoint(handle);
    procedure.Start(true);
    int result = procedure.Update();
    procedure.Start(false);
    return result;
}
