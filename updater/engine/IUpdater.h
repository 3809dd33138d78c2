// The operations a flow-control policy drives a device with.
#pragma once

#include <array>
#include <cstdint>

#include "engine/CfuImage.h"

// Results of SendOffer.
enum OfferResult : int {
    kOfferAccepted = 0,
    kOfferSkipped = 1,
    kOfferRejected = 2,
    kOfferBusy = 3,
    kOfferWriteFailed = 4,
    kOfferNotSupported = 5,
    kOfferNoResponse = 6,
    kOfferUnknownStatus = 7,
};

// Results of SendPayload.
enum PayloadResult : int {
    kPayloadDone = 8,
    kPayloadFailed = 10,            // write failure, or a failing content status at the last try
    kPayloadSequenceMismatch = 11,
    kPayloadEnded = 12,             // content status 2 with the matching sequence number
    kPayloadNoResponse = 13,
};

using VersionReport = std::array<uint8_t, 61>;

class IUpdater {
public:
    virtual ~IUpdater() = default;
    virtual int SendOffer(const uint8_t* offer, uint32_t length) = 0;
    virtual int SendPayload(const PayloadRecord* records, int count) = 0;
    virtual VersionReport GetFirmwareVersionReport() const = 0;
    virtual void ReportOfferAccepted(int offerTag) = 0;
};
