/*
 * Runs a firmware update over one HID endpoint. Open resolves report ids and lengths into
 * m_config, Start creates the response event and the reader, and Update reads the version report,
 * then picks the images and the flow-control policy from the component, bank and engine mode. The
 * policy works through this object as its IUpdater. Input reports arrive on the reader thread,
 * where OnInputReport stores each response in one atomic and sets the event that wakes the sender.
 */
#include "engine/CDownloadProcedure.h"

#include <algorithm>
#include <vector>

#include "engine/CfuEngineState.h"
#include "engine/CfuReports.h"
#include "engine/FlowControlPolicies.h"

namespace {

HANDLE ToHandle(CfuHandle value)
{
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
}

CfuHandle FromHandle(HANDLE handle)
{
    return static_cast<CfuHandle>(reinterpret_cast<uintptr_t>(handle));
}

// The shortest report of each kind that still carries its CFU layout.
uint16_t MinimumLength(int index)
{
    switch (index) {
    case kOfferResponseReport: return cfu::offer_response::kMinLength;
    case kContentResponseReport: return cfu::content_response::kMinLength;
    case kOfferReport: return cfu::offer::kReportMinLength;
    case kContentReport: return cfu::content::kReportMinLength;
    default: return 1;   // the version report's length is judged when it is read
    }
}

}  // namespace

CDownloadProcedure::CDownloadProcedure(const CfuDeviceConfig& config) : m_config(config)
{
    m_device.RegisterInputCallback([this](const uint8_t* report, uint16_t length) { OnInputReport(report, length); });
}

CDownloadProcedure::~CDownloadProcedure()
{
    // Joins the reader before the event is closed, because OnInputReport may still be about to set
    // it.
    Close();
    if (HANDLE event = m_responseEvent.exchange(nullptr))
        CloseHandle(event);
}

int CDownloadProcedure::Open(const std::wstring& path, CfuHandle* handle)
{
    m_device.SetPath(path);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    *handle = FromHandle(file);
    // *handle is already set, so a caller sees the invalid value here but an open handle when only
    // the reports fail to resolve.
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    m_device.SetHandle(file);
    if (ResolveReports() != 0)
        return 1;
    m_endpoint = *handle;
    return 0;
}

int CDownloadProcedure::Close()
{
    m_device.Close();
    m_endpoint = kInvalidCfuHandle;
    return 0;
}

void CDownloadProcedure::Adopt(CfuHandle handle)
{
    m_endpoint = handle;
    m_device.SetHandle(ToHandle(handle));
}

void CDownloadProcedure::ReleaseDeviceHandle()
{
    m_device.DetachHandle();
    m_endpoint = kInvalidCfuHandle;
}

int CDownloadProcedure::ResolveReports()
{
    if (!m_config.resolveReports)
        return 0;
    for (int i = 0; i < kCfuReportCount; ++i) {
        // A reference, so the id and length found on the device stay in m_config for
        // ReadVersionReport and OnInputReport.
        CfuReportDescriptor& descriptor = m_config.reports[i];
        if (!m_device.ResolveReportDescriptor(descriptor) || descriptor.length < MinimumLength(i))
            return 1;
    }
    return 0;
}

int CDownloadProcedure::QueryFirmwareVersion(VersionReport& report)
{
    if (ResolveReports() != 0)
        return 1;
    // Only engine mode 0 retries; the result of the last try is returned.
    int tries = EngineState().engineMode == 0 ? 3 : 1;
    int result = 0;
    for (int i = 0; i < tries; ++i) {
        result = ReadVersionReport(report);
        if (result == 0)
            break;
    }
    return result;
}

int CDownloadProcedure::ReadVersionReport(VersionReport& report)
{
    const CfuReportDescriptor& descriptor = m_config.reports[kVersionReport];
    // At least one byte, because the report id is written to buffer[0] even when the length is 0.
    std::vector<uint8_t> buffer(std::max<size_t>(descriptor.length, 1), 0);
    buffer[0] = descriptor.reportId;
    if (!m_device.GetFeatureReport(buffer.data(), buffer.size()))
        return 1;
    if (descriptor.length < cfu::version::kReportSize)
        return 2;
    std::copy(buffer.begin(), buffer.begin() + cfu::version::kReportSize, report.begin());
    // Tests component 0 from its version word to the end of its 4-byte info word.
    bool component0Empty = std::all_of(report.begin() + cfu::version::VersionWord(0),
                                       report.begin() + cfu::version::InfoWord(0) + 4,
                                       [](uint8_t byte) { return byte == 0; });
    return component0Empty ? 3 : 0;
}

int CDownloadProcedure::Start(bool on)
{
    if (on) {
        // Auto-reset: one SetEvent releases one wait, and several before a wait count as one, so
        // the stored response, not the event, holds the answer.
        if (!m_responseEvent)
            m_responseEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        m_device.EnableReader(true);
        return m_responseEvent ? 0 : 2;
    }
    // The reader stops first, so that it never sets an event that is being closed.
    m_device.EnableReader(false);
    if (HANDLE event = m_responseEvent.exchange(nullptr))
        CloseHandle(event);
    return 0;
}

void CDownloadProcedure::OnInputReport(const uint8_t* report, uint16_t length)
{
    // The reader delivers a null report of length 0 when the device is gone.
    if (length == 0 || !report)
        return;
    if (report[0] == m_config.reports[kOfferResponseReport].reportId) {
        if (length < cfu::offer_response::kMinLength)
            return;
        // Status 2 with reason 5 is stored as 0x0502.
        m_offerResponse = report[cfu::offer_response::kStatus] | (report[cfu::offer_response::kRejectReason] << 8);
    } else if (report[0] == m_config.reports[kContentResponseReport].reportId) {
        if (length < cfu::content_response::kMinLength)
            return;
        // Status 0 for sequence 0x0012 is stored as 0x1200; at most 24 bits are used, so no
        // response can equal kNoResponse.
        m_contentResponse =
            report[cfu::content_response::kStatus] | (cfu::ReadLe16(&report[cfu::content_response::kSequence]) << 8);
    } else {
        return;
    }
    // The sender reads the fields only after this event.
    if (HANDLE event = m_responseEvent)
        SetEvent(event);
}

int CDownloadProcedure::RegisterStatusCallback(UpdateStatusCallback callback)
{
    if (m_callback)
        return 1;
    m_callback = callback;
    return 0;
}

int CDownloadProcedure::Update()
{
    // Keeps a reason from an earlier update from being reported for this one.
    m_offerRejectReason = -1;
    if (QueryFirmwareVersion(m_versionReport) != 0)
        return kUpdateNoVersionReport;
    const CfuEngineState& state = EngineState();
    int component = m_versionReport[cfu::version::kComponent0Id];
    int bank = m_versionReport[cfu::version::kComponent0Bank] & 0x03;

    int allowed = CheckComponentMode(component, state.engineMode);
    if (allowed != 0)
        return allowed;

    ImageRefs all;
    // Pointers into the engine's image list, which must stay unchanged until the policy has run.
    for (uint32_t i = 0; i < state.images.Count(); ++i)
        all.push_back(&state.images.At(i));

    // These two components get every image; bank 2 selects the single-B policy, other banks the
    // dual-B one.
    if (state.engineMode < 0x1000 && (component == 15 || component == 16)) {
        if (bank == 2) {
            UpdateFlowControlSingleB policy(*this);
            return policy.Run(all, static_cast<uint8_t>(state.offerFlags & 0xFF));
        }
        UpdateFlowControlDualB policy(*this);
        return policy.Run(all, 0);
    }

    // Bank 0 selects images for bank 1; banks 1, 2 and 3 select images for bank 0.
    uint32_t inactiveBank = bank == 0 ? 1 : 0;
    ImageRefs inactive;
    for (const CfuImage* image : all) {
        if (image->bank == inactiveBank)
            inactive.push_back(image);
    }
    if (inactive.empty())
        return kUpdateNoInactiveBankImage;
    UpdateFlowControl policy(*this);
    return policy.Run(inactive, 0);
}
