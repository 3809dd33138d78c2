// One opened CFU endpoint: resolves the five CFU reports, reads the firmware-version report, sends offers and
// content packets and matches the device's responses to them, and runs the update with a flow-control policy.
#pragma once

#include <atomic>
#include <string>

#include "engine/CHIDDevice.h"
#include "engine/CfuTypes.h"
#include "engine/IUpdater.h"

class CDownloadProcedure : public IUpdater {
public:
    // Copies the device configuration; the configuration in force at creation is the one the endpoint uses.
    explicit CDownloadProcedure(const CfuDeviceConfig& config);
    ~CDownloadProcedure() override;

    // Opens the device and resolves its reports: 0, or 1 when it cannot be opened (*handle then holds the
    // invalid value) or its reports cannot be resolved (*handle then holds the opened handle).
    int Open(const std::wstring& path, CfuHandle* handle);
    // Stops the reader, closes the device handle unless it is invalid; 0.
    int Close();
    // Uses a handle opened elsewhere as both the endpoint and the device handle.
    void Adopt(CfuHandle handle);
    // Gives up the device handle without closing it (after a failed open, whose caller closes it).
    void ReleaseDeviceHandle();

    // 0, or 1 at the first report that cannot be resolved (or whose length cannot carry its CFU layout).
    int ResolveReports();
    int QueryFirmwareVersion(VersionReport& report);
    // 0; 1 when the feature report cannot be read, 2 when it is shorter than 61 bytes, 3 when component 0 is
    // all zero.
    int ReadVersionReport(VersionReport& report);
    // on: starts the reader and creates the response event (2 when the event cannot be created); off: the
    // reverse; 0.
    int Start(bool on);
    // Called on the reader thread with every input report.
    void OnInputReport(const uint8_t* report, uint16_t length);
    // Body of CfuUpdate.
    int Update();

    int RegisterStatusCallback(UpdateStatusCallback callback);
    void UnregisterStatusCallback() { m_callback = nullptr; }

    // IUpdater
    int SendOffer(const uint8_t* offer, uint32_t length) override;
    int SendPayload(const PayloadRecord* records, int count) override;
    VersionReport GetFirmwareVersionReport() const override { return m_versionReport; }
    void ReportOfferAccepted(int offerTag) override;

    const CfuDeviceConfig& Config() const { return m_config; }
    const UpdateProgress& Progress() const { return m_progress; }
    // The reject reason the device gave for the last offer it rejected in the last update, or -1.
    int OfferRejectReason() const { return m_offerRejectReason; }
    CfuHandle EndpointHandle() const { return m_endpoint; }
    // Base of the response wait (200 ms); tests shorten it.
    void SetResponseWait(DWORD milliseconds) { m_responseWaitMs = milliseconds; }

private:
    // Forgets earlier responses before a report is sent, so that a stale or late one cannot answer it.
    void ClearResponse();
    // Waits up to the response wait for the next offer response; kNoResponse on a time-out.
    int WaitForOfferResponse();
    // Waits up to the response wait for the content response that carries `sequence`. Responses to other
    // packets (late answers to an earlier packet or an earlier try) are dropped and the wait goes on; *stale is
    // set when one was. The response's status, or kNoResponse on a time-out.
    int WaitForContentResponse(uint16_t sequence, bool* stale);
    // Takes the next response from `slot` that `wanted` accepts, waiting up to the response wait.
    template <typename Wanted>
    int TakeResponse(std::atomic<int>& slot, Wanted wanted);
    DWORD ResponseWait() const;
    int Tries() const;
    void NotifyProgress();

    static constexpr int kNoResponse = -1;

    CfuHandle m_endpoint = kInvalidCfuHandle;
    CfuDeviceConfig m_config;
    VersionReport m_versionReport{};
    UpdateStatusCallback m_callback = nullptr;
    std::atomic<HANDLE> m_responseEvent{ nullptr };
    CHIDDevice m_device;
    UpdateProgress m_progress = { 0, 0, 0xFF, 0xFF };
    // The last response of each kind, stored whole by the reader thread so that its fields always belong
    // together: offer: status | reject reason << 8; content: status | sequence number << 8.
    std::atomic<int> m_offerResponse{ kNoResponse };
    std::atomic<int> m_contentResponse{ kNoResponse };
    int m_offerRejectReason = -1;   // of the last rejected offer of the current update, -1 before any
    DWORD m_responseWaitMs = 200;
};
