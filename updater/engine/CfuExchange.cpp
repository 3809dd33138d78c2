// The device conversation of a CDownloadProcedure: offers, content packets and their acknowledgements.
#include "engine/CDownloadProcedure.h"
#include "engine/CfuEngineState.h"
#include "engine/CfuReports.h"

DWORD CDownloadProcedure::ResponseWait() const
{
    return ((EngineState().offerFlags >> 24) & 0xFF) ? 2000 : m_responseWaitMs;
}

int CDownloadProcedure::Tries() const
{
    return EngineState().engineMode == 0 ? 20 : 10;
}

void CDownloadProcedure::ClearResponse()
{
    m_offerResponse = kNoResponse;
    m_contentResponse = kNoResponse;
    if (HANDLE event = m_responseEvent)
        ResetEvent(event);
}

template <typename Wanted>
int CDownloadProcedure::TakeResponse(std::atomic<int>& slot, Wanted wanted)
{
    HANDLE event = m_responseEvent;
    if (!event)
        return kNoResponse;   // without an event every wait counts as a time-out
    const DWORD wait = ResponseWait();
    const DWORD start = GetTickCount();
    for (;;) {
        // The event also fires for the other kind of response and for responses that are not wanted; the
        // slot is looked at once more after the wait ran out, for a response that came with the time-out.
        int response = slot.exchange(kNoResponse);
        if (response != kNoResponse && wanted(response))
            return response;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= wait || WaitForSingleObject(event, wait - elapsed) != WAIT_OBJECT_0) {
            response = slot.exchange(kNoResponse);
            return response != kNoResponse && wanted(response) ? response : kNoResponse;
        }
    }
}

int CDownloadProcedure::WaitForOfferResponse()
{
    return TakeResponse(m_offerResponse, [](int) { return true; });
}

int CDownloadProcedure::WaitForContentResponse(uint16_t sequence, bool* stale)
{
    int response = TakeResponse(m_contentResponse, [sequence, stale](int candidate) {
        if ((candidate >> 8) == sequence)
            return true;
        *stale = true;
        return false;
    });
    return response == kNoResponse ? kNoResponse : (response & 0xFF);
}

void CDownloadProcedure::NotifyProgress()
{
    if (!m_callback)
        return;
    UpdateProgress copy = m_progress;
    m_callback(m_endpoint, &copy);
}

void CDownloadProcedure::ReportOfferAccepted(int offerTag)
{
    m_progress.offerTag = static_cast<uint8_t>(offerTag);
    m_progress.reserved = 0;
    NotifyProgress();
}

int CDownloadProcedure::SendOffer(const uint8_t* offer, uint32_t length)
{
    const CfuReportDescriptor& descriptor = m_config.reports[kOfferReport];
    // A device whose offer report cannot hold an offer is refused like a failed write.
    if (descriptor.length < cfu::offer::kReportMinLength || !offer)
        return kOfferWriteFailed;
    std::vector<uint8_t> report =
        cfu::BuildOfferReport(offer, length, EngineState().offerFlags, descriptor.reportId, descriptor.length);

    const int tries = Tries();
    for (int attempt = 1; attempt <= tries; ++attempt) {
        const bool last = attempt == tries;
        ClearResponse();
        if (m_device.WriteOutputReport(report.data(), report.size()) != 0)
            return kOfferWriteFailed;
        const int response = WaitForOfferResponse();
        if (response == kNoResponse) {
            if (last)
                return kOfferNoResponse;
            continue;
        }
        switch (response & 0xFF) {
        case cfu::offer_response::Accept:
        case cfu::offer_response::CommandReady:
            return kOfferAccepted;
        case cfu::offer_response::Skip:
            return kOfferSkipped;
        case cfu::offer_response::Reject:
            m_offerRejectReason = response >> 8;
            return kOfferRejected;
        case cfu::offer_response::NotSupported:
            return kOfferNotSupported;
        case cfu::offer_response::Busy:
            if (last)
                return kOfferBusy;
            continue;
        default:
            return kOfferUnknownStatus;
        }
    }
    return kOfferNoResponse;
}

int CDownloadProcedure::SendPayload(const PayloadRecord* records, int count)
{
    const CfuReportDescriptor& descriptor = m_config.reports[kContentReport];
    const int step = count / 99;
    const int tries = Tries();
    // A device whose content report cannot hold a packet is refused like a failed write.
    if (count > 0 && descriptor.length < cfu::content::kReportMinLength)
        return kPayloadFailed;

    for (int i = 0; i < count; ++i) {
        if (i > 0 && step > 0 && i % step == 0 && m_progress.percent < 99) {
            m_progress.percent++;
            m_progress.status = 0;
            NotifyProgress();
        }
        std::vector<uint8_t> packet = cfu::BuildContentPacket(records, i, count, descriptor.reportId, descriptor.length);
        const uint16_t sequence = static_cast<uint16_t>(i);

        // Only a response that carries this packet's sequence number answers it: a late answer to an earlier
        // packet or try is dropped, so that answers never slide onto the following packets. When the tries
        // run out, the most telling answer of all tries is the result: a failing status, else answers to other
        // packets only, else none.
        bool failed = false;
        bool sawStale = false;
        bool acknowledged = false;
        for (int attempt = 1; attempt <= tries && !acknowledged; ++attempt) {
            ClearResponse();
            if (m_device.WriteOutputReport(packet.data(), packet.size()) != 0)
                return kPayloadFailed;
            bool stale = false;
            const int status = WaitForContentResponse(sequence, &stale);
            if (status == cfu::content_response::kSuccess) {
                acknowledged = true;
            } else if (status == cfu::content_response::kEndPayload) {
                m_progress.status = kPayloadEnded;
                NotifyProgress();
                return kPayloadEnded;
            } else if (status != kNoResponse) {
                failed = true;
            } else {
                sawStale = sawStale || stale;
            }
        }
        if (!acknowledged) {
            const int result = failed ? kPayloadFailed : sawStale ? kPayloadSequenceMismatch : kPayloadNoResponse;
            m_progress.status = static_cast<uint32_t>(result);
            NotifyProgress();
            return result;
        }
    }

    m_progress.status = 0;
    m_progress.percent = 100;
    NotifyProgress();
    return kPayloadDone;
}
