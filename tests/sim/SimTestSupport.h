// Helpers shared by the simulator tests: paths of a bus's interfaces, overlapped opens, command
// frames.
#pragma once

#include <string>
#include <vector>

#include "hidseam/HidSeam.h"
#include "sim/ScopedBus.h"

namespace simtest {

// Every present HID interface path, listed through SetupAPI as the programs do.
std::vector<std::wstring> enumerateWithSetupApi();

// The path of interface `index` of the named device.
std::wstring pathOf(sim::SimBus& bus, const std::string& device, size_t index);

HANDLE openOverlapped(const std::wstring& path, DWORD access = GENERIC_READ | GENERIC_WRITE);

// A request frame with report id 4, the command, length, offset, data and checksum.
std::vector<uint8_t> frame(uint8_t command, uint8_t length = 0, uint16_t offset = 0,
                           const std::vector<uint8_t>& data = {});

// Writes `request` and waits up to timeoutMs for one reply; returns the bytes read (empty on none).
std::vector<uint8_t> exchangeFrame(HANDLE handle, const std::vector<uint8_t>& request, DWORD timeoutMs = 1000);

// One overlapped read with a time-out; returns the bytes read, empty on time-out (the read is
// cancelled) or failure; *error gets the failure's code.
std::vector<uint8_t> readReport(HANDLE handle, DWORD size, DWORD timeoutMs, DWORD* error = nullptr);

}  // namespace simtest
