// The one engine state of the process, shared by the Cfu functions, the device procedures and the policies.
// No locks: the engine is driven from one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/CDownloadProcedure.h"
#include "engine/CfuImage.h"
#include "engine/HidDeviceFilter.h"

struct CfuEngineState {
    int engineMode = 0;                      // CfuEngineMode
    uint32_t offerFlags = 0;                 // OfferFlags, read byte by byte
    std::map<CfuHandle, std::unique_ptr<CDownloadProcedure>> endpoints;   // CfuEndpointTable
    HidDeviceFilter filter;
    CfuImageList images;
    std::vector<int> acceptedOfferTags;      // AcceptedOfferTags
    std::vector<std::wstring> exportedPaths; // what the last HIDGetAllDeviceNumber counted
    DWORD responseWaitMs = 200;              // base response wait of new endpoints

    // The procedure of an endpoint; a handle not in the table is adopted (entered with a new procedure).
    CDownloadProcedure& Endpoint(CfuHandle handle);
    // Closes and forgets every endpoint.
    void CloseAllEndpoints();
};

CfuEngineState& EngineState();
