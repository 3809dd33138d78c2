// Flow-control policies: which images are offered, in which order and how often, and what result an update gets.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/CfuImage.h"
#include "engine/IUpdater.h"

// Result codes of an update (CfuUpdate).
enum UpdateResult : int {
    kUpdateOk = 0,
    kUpdatePlainRefused = 1,           // plain: offer rejected or busy
    kUpdateNothingTaken = 2,           // single-bank: no offer accepted, skipped or busy
    kUpdateIncomplete = 3,             // single-bank: ended after an accepted offer, not every image done
    kUpdateAllRejected = 4,            // dual-bank: every offer of a pass rejected
    kUpdateNoVersionReport = 5,
    kUpdateUnknownComponent = 6,
    kUpdateModeNotAllowed = 7,
    kUpdateNoInactiveBankImage = 13,
    kUpdateEmptyOffer = 14,
    kUpdateImageCount = 15,
    kUpdateOfferWriteFailed = 16,
    kUpdateOfferNoResponse = 17,
    kUpdateOfferUnknownStatus = 18,
    kUpdateOfferDeferred = 19,         // the device kept skipping the offer or answering busy (kMaxOfferPasses)
    kUpdatePayloadFailed = 20,
    kUpdatePayloadSequence = 21,
    kUpdatePayloadEnded = 22,
    kUpdatePayloadNoResponse = 23,
    kUpdateRememberingPayloadFailed = 24,
};

// Bound on offer passes and on re-offers of a skipped image: a device that keeps skipping or answering busy
// would otherwise keep the update running forever. When it is reached every policy ends with
// kUpdateOfferDeferred, which names that cause (neither a rejection nor "nothing was skipped or busy").
constexpr int kMaxOfferPasses = 16;

// Whether a component may be updated in an engine mode (component 0xFF is always allowed).
// 0 allowed, kUpdateUnknownComponent or kUpdateModeNotAllowed.
int CheckComponentMode(int componentId, int engineMode);

using ImageRefs = std::vector<const CfuImage*>;

class IFlowControlPolicy {
public:
    virtual ~IFlowControlPolicy() = default;
    virtual int Run(const ImageRefs& images, uint8_t flagByte) = 0;
};

// One image for the inactive bank, re-offered while the device skips it.
class UpdateFlowControl : public IFlowControlPolicy {
public:
    explicit UpdateFlowControl(IUpdater& updater) : m_updater(updater) {}
    int Run(const ImageRefs& images, uint8_t flagByte = 0) override;

private:
    IUpdater& m_updater;
};

// Passes over all images until one is accepted or every offer of a pass is rejected.
class UpdateFlowControlDualB : public IFlowControlPolicy {
public:
    explicit UpdateFlowControlDualB(IUpdater& updater) : m_updater(updater) {}
    int Run(const ImageRefs& images, uint8_t flagByte = 0) override;

private:
    IUpdater& m_updater;
};

// Passes over all images; a non-zero flag byte runs the remembering pass, which never offers an image again once
// the device took its offer (tags kept in the engine's accepted-offer list).
class UpdateFlowControlSingleB : public IFlowControlPolicy {
public:
    explicit UpdateFlowControlSingleB(IUpdater& updater) : m_updater(updater) {}
    int Run(const ImageRefs& images, uint8_t flagByte) override;

private:
    int SendImages(const ImageRefs& images);
    int SendImagesSkippingAccepted(const ImageRefs& images);

    IUpdater& m_updater;
};
