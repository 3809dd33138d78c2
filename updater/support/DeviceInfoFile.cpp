/*
 * Converts the device description between file bytes, text lines and numbers. SplitDeviceInfoLines
 * cuts and widens the lines, and ParseDeviceInfoValues reads the first five by position, leaving
 * the sixth to ParseHideWindowFlag. FormatDeviceInfoFile writes lines in the order it is given
 * them. Nothing in a line names its value, so writer and readers must agree on that order.
 */
#include "support/DeviceInfoFile.h"

#include <windows.h>

#include <cwchar>

namespace {

std::wstring Widen(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    int length = MultiByteToWideChar(kDeviceInfoCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // If the conversion fails, each byte becomes one character, which keeps ASCII digits readable.
    if (length <= 0)
        return std::wstring(bytes.begin(), bytes.end());
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(kDeviceInfoCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int length = WideCharToMultiByte(kDeviceInfoCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(kDeviceInfoCodePage, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr,
                        nullptr);
    return bytes;
}

}  // namespace

DeviceInfoLines SplitDeviceInfoLines(const std::string& fileBytes)
{
    DeviceInfoLines lines;
    size_t start = 0;
    for (size_t index = 0; index < kDeviceInfoLines && start < fileBytes.size(); ++index) {
        // Splitting before widening is sound because no double-byte character of code page 936
        // contains the byte of '\n'.
        size_t end = fileBytes.find('\n', start);
        if (end == std::string::npos)
            end = fileBytes.size();
        std::string line = fileBytes.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines[index] = Widen(line);
        // For "0x12\r\n7" start goes from 0 to 6, then to 8, past the 7 bytes, which ends the
        // loop.
        start = end + 1;
    }
    return lines;
}

uint32_t ParseDeviceInfoNumber(const std::wstring& line)
{
    // Only a lower-case "0x" at the very start selects hexadecimal, and %x accepts that prefix
    // itself: "0x1A" gives 26.
    if (line.compare(0, 2, L"0x") == 0) {
        unsigned int value = 0;
        return swscanf(line.c_str(), L"%x", &value) == 1 ? value : 0;
    }
    int value = 0;
    return swscanf(line.c_str(), L"%d", &value) == 1 ? static_cast<uint32_t>(value) : 0;
}

int ParseHideWindowFlag(const std::wstring& line)
{
    int value = 0;
    return swscanf(line.c_str(), L"%d", &value) == 1 ? value : 0;
}

DeviceInfoValues ParseDeviceInfoValues(const DeviceInfoLines& lines)
{
    DeviceInfoValues values;
    // The casts keep the low bits: 0x12345 becomes 0x2345.
    values.vendorId = static_cast<uint16_t>(ParseDeviceInfoNumber(lines[0]));
    values.productId = static_cast<uint16_t>(ParseDeviceInfoNumber(lines[1]));
    values.usagePage = static_cast<uint16_t>(ParseDeviceInfoNumber(lines[2]));
    values.usage = static_cast<uint16_t>(ParseDeviceInfoNumber(lines[3]));
    values.reportCapsCheck = static_cast<uint8_t>(ParseDeviceInfoNumber(lines[4]));
    return values;
}

std::string FormatDeviceInfoFile(const std::array<std::wstring, 5>& boxes, const std::wstring& checkState)
{
    std::string bytes;
    // An empty box still writes its CR LF, so the values after it keep their line positions.
    for (const std::wstring& box : boxes)
        bytes += Narrow(box) + "\r\n";
    bytes += Narrow(checkState) + "\r\n";
    return bytes;
}
