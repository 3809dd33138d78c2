/*
 * Reads a HID interface's parsed descriptor and capabilities, then answers questions from them
 * without the device. The file is open only inside the first function. The parsed data outlives it
 * and feeds the value capability search until the caller frees it.
 */
#include "engine/HidCaps.h"

#include <vector>

int GetHidDeviceCaps(const std::wstring& path, PHIDP_PREPARSED_DATA* preparsed, HIDP_CAPS* caps)
{
    *preparsed = nullptr;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    int result = 0;
    if (!HidD_GetPreparsedData(file, preparsed)) {
        *preparsed = nullptr;
        // Null after result 2, but still set after 3, so callers free by pointer, not by result.
        result = 2;
    } else if (HidP_GetCaps(*preparsed, caps) != HIDP_STATUS_SUCCESS) {
        result = 3;
    }
    CloseHandle(file);
    return result;
}

bool FindSpecificValueCap(PHIDP_PREPARSED_DATA preparsed, const HIDP_CAPS& caps, HIDP_REPORT_TYPE reportType,
                          USAGE usage, HIDP_VALUE_CAPS* first)
{
    // The sum over all three report types is an upper bound for the matches in one.
    size_t room = static_cast<size_t>(caps.NumberInputValueCaps) + caps.NumberOutputValueCaps +
                  caps.NumberFeatureValueCaps;
    if (room == 0)
        return false;
    // The parser takes a 16-bit count; 0x10000 would wrap to 0.
    if (room > 0xFFFF)
        room = 0xFFFF;
    std::vector<HIDP_VALUE_CAPS> found(room);
    USHORT count = static_cast<USHORT>(room);
    NTSTATUS status = HidP_GetSpecificValueCaps(reportType, 0, 0, usage, found.data(), &count, preparsed);
    if (status != HIDP_STATUS_SUCCESS || count < 1)
        return false;
    if (first)
        *first = found[0];
    return true;
}

USHORT ReportByteLength(const HIDP_CAPS& caps, HIDP_REPORT_TYPE reportType)
{
    if (reportType == HidP_Input)
        return caps.InputReportByteLength;
    if (reportType == HidP_Feature)
        return caps.FeatureReportByteLength;
    return caps.OutputReportByteLength;
}
