// HID transport of one CFU endpoint: the overlapped device handle, a reader thread that hands every input report
// to a callback, and the writing of output reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "engine/CfuTypes.h"
#include "hidseam/HidSeam.h"

class CHIDDevice {
public:
    using InputCallback = std::function<void(const uint8_t* report, uint16_t length)>;

    CHIDDevice() = default;
    CHIDDevice(const CHIDDevice&) = delete;
    CHIDDevice& operator=(const CHIDDevice&) = delete;
    ~CHIDDevice();

    void SetPath(const std::wstring& path) { m_path = path; }
    const std::wstring& Path() const { return m_path; }
    void SetHandle(HANDLE handle) { m_handle = handle; }
    HANDLE Handle() const { return m_handle; }
    // Gives up the handle without closing it.
    HANDLE DetachHandle();
    // Stops the reader and closes the handle (unless it is invalid).
    void Close();

    // on: 1 when the reader runs already, else starts it and returns 0. off: 1 when it does not run, else stops
    // it, waits for it to end and returns 0.
    int EnableReader(bool on);
    // 1 when a callback is set already.
    int RegisterInputCallback(InputCallback callback);

    // 0 on success, 2 on failure.
    int WriteOutputReport(const uint8_t* bytes, size_t length);
    // Reads a feature report; buffer[0] holds its report id.
    bool GetFeatureReport(uint8_t* buffer, size_t length);
    // Takes the report id and length of the descriptor's report from the device's capabilities.
    bool ResolveReportDescriptor(CfuReportDescriptor& descriptor);

private:
    void ReaderThreadProc();
    void ReadReports();
    // Hands one report (or the disconnect, as null) to the callback; a callback that throws loses the report
    // but never ends the reader, which the system runs.
    void Deliver(const uint8_t* bytes, uint16_t count);
    // Leaves the reader loop: cancels a read that is still pending and waits until it has finished. False when
    // the read could not be cancelled and did not end within a bounded wait: its buffer must then never be freed.
    bool FinishPendingRead(OVERLAPPED& overlapped, HANDLE event);

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    std::wstring m_path;
    InputCallback m_callback;
    std::thread m_reader;
    std::atomic<bool> m_running{ false };
    std::atomic<bool> m_stop{ false };
};
