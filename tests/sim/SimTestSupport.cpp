/*
 * These helpers let the simulator tests talk to a bus through the same Windows calls a program
 * would use. A test gets a path from pathOf or enumerateWithSetupApi, opens it with
 * openOverlapped, builds a request with frame and sends it with exchangeFrame, which hands the
 * wait for the reply to readReport. Both transfer helpers keep their OVERLAPPED, event and buffer
 * local, so they wait for a cancelled transfer to finish before they return.
 */
#include "SimTestSupport.h"

#include "sim/CommandProduct.h"

namespace simtest {

std::vector<std::wstring> enumerateWithSetupApi()
{
    std::vector<std::wstring> paths;
    GUID guid;
    HidD_GetHidGuid(&guid);
    HDEVINFO set = SetupDiGetClassDevsW(&guid, nullptr, nullptr, DIGCF_DEVICEINTERFACE | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return paths;
    for (DWORD i = 0;; ++i) {
        SP_DEVICE_INTERFACE_DATA data{};
        data.cbSize = sizeof data;
        if (!SetupDiEnumDeviceInterfaces(set, nullptr, &guid, i, &data)) break;
        DWORD needed = 0;
        // The first call has no buffer and is expected to fail; it is made for the size it puts in
        // needed.
        SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
        std::vector<BYTE> buffer(needed);
        auto* detail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_W>(buffer.data());
        // cbSize is the size of the fixed structure, not of the buffer with the path in it;
        // SetupAPI rejects other values.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, nullptr))
            paths.push_back(detail->DevicePath);
    }
    SetupDiDestroyDeviceInfoList(set);
    return paths;
}

std::wstring pathOf(sim::SimBus& bus, const std::string& device, size_t index)
{
    auto d = bus.device(device);
    if (!d) return L"";
    auto specs = d->interfaces();
    return index < specs.size() ? specs[index].path : L"";
}

HANDLE openOverlapped(const std::wstring& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

std::vector<uint8_t> frame(uint8_t command, uint8_t length, uint16_t offset, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> f(64, 0);
    f[0] = 0x04;
    f[3] = command;
    f[4] = length;
    f[5] = static_cast<uint8_t>(offset & 0xFF);
    f[6] = static_cast<uint8_t>(offset >> 8);
    // Data starts at byte 8, so at most 56 bytes fit and the rest is dropped. The length byte
    // stays as the caller gave it.
    for (size_t i = 0; i < data.size() && 8 + i < 64; ++i) f[8 + i] = data[i];
    // The checksum is computed last, once the other fields are in place and its own two bytes are
    // still zero.
    const uint16_t sum = sim::frameChecksum(f);
    f[1] = static_cast<uint8_t>(sum & 0xFF);
    f[2] = static_cast<uint8_t>(sum >> 8);
    return f;
}

std::vector<uint8_t> readReport(HANDLE handle, DWORD size, DWORD timeoutMs, DWORD* error)
{
    std::vector<uint8_t> buffer(size);
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD got = 0;
    DWORD failure = 0;
    if (!ReadFile(handle, buffer.data(), size, &got, &ov)) {
        failure = GetLastError();
        if (failure == ERROR_IO_PENDING) {
            failure = 0;
            if (WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) {
                // CancelIo reaches this transfer because the same thread started it.
                CancelIo(handle);
                failure = WAIT_TIMEOUT;
            }
            // Waiting here, even after a cancel, keeps the kernel from writing to buffer and ov
            // after they are gone. A time-out already noted is kept, so the caller sees
            // WAIT_TIMEOUT and not the abort code.
            if (!GetOverlappedResult(handle, &ov, &got, TRUE) && failure == 0) failure = GetLastError();
        }
    }
    CloseHandle(ov.hEvent);
    if (error) *error = failure;
    if (failure) return {};
    buffer.resize(got);
    return buffer;
}

std::vector<uint8_t> exchangeFrame(HANDLE handle, const std::vector<uint8_t>& request, DWORD timeoutMs)
{
    OVERLAPPED ov{};
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD written = 0;
    BOOL ok = WriteFile(handle, request.data(), static_cast<DWORD>(request.size()), &written, &ov);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
        // A write that completes just before the cancel still counts as sent, since the result
        // decides and not the wait.
        if (WaitForSingleObject(ov.hEvent, timeoutMs) != WAIT_OBJECT_0) CancelIo(handle);
        ok = GetOverlappedResult(handle, &ov, &written, TRUE);
    }
    CloseHandle(ov.hEvent);
    if (!ok) return {};
    return readReport(handle, 64, timeoutMs);
}

}  // namespace simtest
