#include "engine/FlowControlPolicies.h"

#include <algorithm>
#include <map>

#include "engine/CfuEngineState.h"

namespace {

// Modes allowed per component id.
const std::map<int, std::vector<int>>& ComponentModeTable()
{
    static const std::map<int, std::vector<int>> table = {
        { 0x00, { 1, 0x1800 } },
        { 0x0C, { 0 } },
        { 0x0F, { 1 } },
        { 0x10, { 3 } },
        { 0xA1, { 0x1000, 0x2000, 0x3000 } },
        { 0xA2, { 0x1000, 2 } },
    };
    return table;
}

// Sends an image's offer from a copy of its bytes.
int OfferImage(IUpdater& updater, const CfuImage& image)
{
    std::vector<uint8_t> offer(image.offer);
    return updater.SendOffer(offer.data(), image.offerLength);
}

int SendImagePayload(IUpdater& updater, const CfuImage& image)
{
    return updater.SendPayload(image.records.data(), static_cast<int>(image.recordCount));
}

// Update result of a failed payload (plain, dual-bank and the non-remembering single-bank pass).
int PayloadFailure(int payloadResult)
{
    switch (payloadResult) {
    case kPayloadSequenceMismatch: return kUpdatePayloadSequence;
    case kPayloadEnded: return kUpdatePayloadEnded;
    case kPayloadNoResponse: return kUpdatePayloadNoResponse;
    default: return kUpdatePayloadFailed;
    }
}

// Update result of an offer that ends every policy.
int OfferFailure(int offerResult)
{
    switch (offerResult) {
    case kOfferWriteFailed: return kUpdateOfferWriteFailed;
    case kOfferNoResponse: return kUpdateOfferNoResponse;
    default: return kUpdateOfferUnknownStatus;
    }
}

bool EndsRun(int offerResult)
{
    return offerResult == kOfferWriteFailed || offerResult == kOfferNoResponse || offerResult == kOfferUnknownStatus;
}

// A payload goes to the device only after it accepted the image's offer: a device that does not support the
// offer has not prepared to take the image.

// Offers an image within a pass. kUpdateOk (0) with the device's answer in `offer`, or the result that ends the run.
int OfferInPass(IUpdater& updater, const CfuImage& image, int& offer)
{
    if (image.offerLength == 0)
        return kUpdateEmptyOffer;
    offer = OfferImage(updater, image);
    return EndsRun(offer) ? OfferFailure(offer) : kUpdateOk;
}

}  // namespace

int CheckComponentMode(int componentId, int engineMode)
{
    if (componentId == 0xFF)
        return 0;
    auto entry = ComponentModeTable().find(componentId);
    if (entry == ComponentModeTable().end())
        return kUpdateUnknownComponent;
    const std::vector<int>& modes = entry->second;
    return std::find(modes.begin(), modes.end(), engineMode) == modes.end() ? kUpdateModeNotAllowed : 0;
}

int UpdateFlowControl::Run(const ImageRefs& images, uint8_t)
{
    if (images.size() != 1)
        return kUpdateImageCount;
    const CfuImage& image = *images[0];
    for (int offers = 0; offers < kMaxOfferPasses; ++offers) {
        int offer = 0;
        if (int ended = OfferInPass(m_updater, image, offer))
            return ended;
        switch (offer) {
        case kOfferAccepted: {
            int payload = SendImagePayload(m_updater, image);
            return payload == kPayloadDone ? kUpdateOk : PayloadFailure(payload);
        }
        case kOfferSkipped:
            continue;
        case kOfferRejected:
        case kOfferBusy:
            return kUpdatePlainRefused;
        default:   // not supported, or an answer outside the protocol
            return kUpdateOfferUnknownStatus;
        }
    }
    return kUpdateOfferDeferred;
}

int UpdateFlowControlDualB::Run(const ImageRefs& images, uint8_t)
{
    if (images.empty())
        return kUpdateImageCount;
    for (int pass = 0; pass < kMaxOfferPasses; ++pass) {
        bool allRejected = true;
        bool accepted = false;
        for (size_t i = 0; i < images.size(); ++i) {
            const CfuImage& image = *images[i];
            int offer = 0;
            if (int ended = OfferInPass(m_updater, image, offer))
                return ended;
            if (offer == kOfferAccepted) {
                accepted = true;
                allRejected = false;
                int payload = SendImagePayload(m_updater, image);
                if (payload != kPayloadDone)
                    return PayloadFailure(payload);
            } else if (offer == kOfferSkipped || offer == kOfferBusy) {
                allRejected = false;
            } else if (allRejected && i + 1 == images.size()) {
                // Rejected or not supported: a device that takes none of the offers of a pass is not asked again.
                return kUpdateAllRejected;
            }
        }
        if (accepted)
            return kUpdateOk;
    }
    return kUpdateOfferDeferred;
}

int UpdateFlowControlSingleB::Run(const ImageRefs& images, uint8_t flagByte)
{
    if (images.empty())
        return kUpdateImageCount;
    return flagByte ? SendImagesSkippingAccepted(images) : SendImages(images);
}

int UpdateFlowControlSingleB::SendImages(const ImageRefs& images)
{
    const size_t count = images.size();
    bool progressed = false;
    bool accepted = false;
    for (int pass = 0; pass < kMaxOfferPasses; ++pass) {
        for (size_t i = 0; i < count; ++i) {
            const CfuImage& image = *images[i];
            int offer = 0;
            if (int ended = OfferInPass(m_updater, image, offer))
                return ended;
            if (offer == kOfferAccepted) {
                progressed = accepted = true;
                m_updater.ReportOfferAccepted(image.OfferTag());
            } else if (offer == kOfferSkipped || offer == kOfferBusy) {
                progressed = true;
            }
            if (offer == kOfferAccepted) {
                int payload = SendImagePayload(m_updater, image);
                if (payload != kPayloadDone)
                    return PayloadFailure(payload);
            }
        }
        if (!progressed)
            return kUpdateNothingTaken;
        if (accepted)
            return kUpdateIncomplete;
    }
    return kUpdateOfferDeferred;
}

int UpdateFlowControlSingleB::SendImagesSkippingAccepted(const ImageRefs& images)
{
    const size_t count = images.size();
    std::vector<int>& acceptedTags = EngineState().acceptedOfferTags;
    const std::vector<int> snapshot = acceptedTags;
    bool progressed = false;
    bool accepted = false;
    // Whether any image was taken by the device, in this run or earlier in the same list: images that were
    // only rejected are done without being installed, and that is no successful update.
    bool anyTaken = false;
    // An image is done once, however many passes see it done again.
    std::vector<bool> doneImages(count, false);
    size_t done = 0;
    auto markDone = [&](size_t i) {
        if (!doneImages[i]) {
            doneImages[i] = true;
            ++done;
        }
    };
    for (int pass = 0; pass < kMaxOfferPasses; ++pass) {
        for (size_t i = 0; i < count; ++i) {
            const CfuImage& image = *images[i];
            int tag = image.OfferTag();
            if (std::find(snapshot.begin(), snapshot.end(), tag) != snapshot.end()) {
                markDone(i);
                anyTaken = true;
                continue;
            }
            int offer = 0;
            if (int ended = OfferInPass(m_updater, image, offer))
                return ended;
            if (offer == kOfferAccepted) {
                progressed = accepted = anyTaken = true;
                acceptedTags.push_back(tag);
                markDone(i);
                m_updater.ReportOfferAccepted(tag);
            } else if (offer == kOfferSkipped || offer == kOfferBusy) {
                progressed = true;
            } else if (offer == kOfferRejected) {
                markDone(i);
            }
            if (offer == kOfferAccepted) {
                int payload = SendImagePayload(m_updater, image);
                if (payload == kPayloadFailed)
                    return kUpdateRememberingPayloadFailed;
                if (payload != kPayloadDone)
                    return PayloadFailure(payload);
            }
        }
        if (progressed && !accepted)
            continue;
        if (done == count)
            return anyTaken ? kUpdateOk : kUpdateNothingTaken;
        return progressed ? kUpdateIncomplete : kUpdateNothingTaken;
    }
    return kUpdateOfferDeferred;
}
