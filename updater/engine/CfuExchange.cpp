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
    m_offerStatus = kNoResponse;
    m_contentStatus = kNoResponse;
    if (HANDLE event = m_responseEvent)
        ResetEvent(event);
}

bool CDownloadProcedure::WaitForResponse(ResponseKind kind)
{
    HANDLE event = m_responseEvent;
    if (!event)
        return false;   // without an event every wait counts as a time-out
    const std::atomic<int>& field = kind == ResponseKind::Offer ? m_offerStatus : m_contentStatus;
    const DWORD wait = ResponseWait();
    const DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= wait)
            return field != kNoResponse;
        if (WaitForSingleObject(event, wait - elapsed) != WAIT_OBJECT_0)
            return field != kNoResponse;
        // The event also fires for the other kind of response; only ours ends the wait.
        if (field != kNoResponse)
            return true;
    }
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
        if (!WaitForResponse(ResponseKind::Offer)) {
            if (last)
                return kOfferNoResponse;
            continue;
        }
        switch (m_offerStatus.load()) {
        case cfu::offer_response::Accept:
        case cfu::offer_response::CommandReady:
            return kOfferAccepted;
        case cfu::offer_response::Skip:
            return kOfferSkipped;
        case cfu::offer_response::Reject:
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
        const int sequence = i & 0xFFFF;

        int result = kPayloadFailed;
        bool acknowledged = false;
        for (int attempt = 1; attempt <= tries && !acknowledged; ++attempt) {
            ClearResponse();
            if (m_device.WriteOutputReport(packet.data(), packet.size()) != 0)
                return kPayloadFailed;
            if (!WaitForResponse(ResponseKind::Content)) {
                if (attempt == tries) {
                    m_progress.status = kPayloadNoResponse;
                    NotifyProgress();
                    return kPayloadNoResponse;
                }
                continue;
            }
            int status = m_contentStatus;
            if (status == cfu::content_response::kSuccess) {
                acknowledged = true;   // the sequence number of a success is not compared
            } else if (m_contentSequence != sequence) {
                result = kPayloadSequenceMismatch;
            } else if (status == cfu::content_response::kEndPayload) {
                m_progress.status = kPayloadEnded;
                NotifyProgress();
                return kPayloadEnded;
            } else {
                result = kPayloadFailed;
            }
        }
        if (!acknowledged) {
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
