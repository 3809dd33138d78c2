// "DeviceInfo.txt": six text lines naming the device to update (vendor id, product id, usage page, usage,
// report-caps check byte) and the hide-window flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The values the update sequence searches with; zero until the file is read.
struct DeviceInfoValues {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint8_t reportCapsCheck = 0;
};

constexpr size_t kDeviceInfoLines = 6;
using DeviceInfoLines = std::array<std::wstring, kDeviceInfoLines>;

// The first six lines of the file's bytes without their line ends (missing lines are empty). Bytes beyond ASCII
// are read in the simplified-Chinese code page the file is written in.
DeviceInfoLines SplitDeviceInfoLines(const std::string& fileBytes);

// A number line: "0x" and hexadecimal digits, or decimal; 0 when it does not parse.
uint32_t ParseDeviceInfoNumber(const std::wstring& line);
// The hide-window line: decimal; 0 when it does not parse.
int ParseHideWindowFlag(const std::wstring& line);

DeviceInfoValues ParseDeviceInfoValues(const DeviceInfoLines& lines);

// The file's bytes for five box texts and the check state: one line each, ending with CR LF.
std::string FormatDeviceInfoFile(const std::array<std::wstring, 5>& boxes, const std::wstring& checkState);

// Code page of the file's text (simplified Chinese), the one the program has always written it in.
constexpr unsigned kDeviceInfoCodePage = 936;
