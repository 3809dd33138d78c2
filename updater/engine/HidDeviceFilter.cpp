/*
 * Finds the HID interfaces of the configured device by filtering the system's list in steps.
 * FindDevices takes a fresh list and puts each path through Matches, which tests the path text
 * first and asks for capabilities only when the ids fit. Usage and usage page must then agree, and
 * if both check flags are set, the version report's usage must be found too. SetConfig has to run
 * before FindDevices, since the patterns and comparisons read m_config, which starts zeroed.
 */
#include "engine/HidDeviceFilter.h"

#include <cwchar>
#include <new>
#include <regex>

#include "engine/HidCaps.h"

int ListHidInterfaces(std::vector<std::wstring>& paths)
{
    paths.clear();
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);

    // The list can grow between the size query and the list query; ask again a few times when it did.
    std::vector<wchar_t> buffer;
    // Attempts count from 0 to 3, so a fourth CR_BUFFER_SMALL gives up, while any other error
    // gives up at once.
    for (int attempt = 0;; ++attempt) {
        ULONG length = 0;
        if (CM_Get_Device_Interface_List_SizeW(&length, &hidGuid, nullptr, CM_GET_DEVICE_INTERFACE_LIST_PRESENT) !=
            CR_SUCCESS)
            return 1;
        try {
            buffer.assign(static_cast<size_t>(length) + 1, L'\0');
        } catch (const std::bad_alloc&) {
            return 2;
        }
        CONFIGRET result = CM_Get_Device_Interface_ListW(&hidGuid, nullptr, buffer.data(), length,
                                                         CM_GET_DEVICE_INTERFACE_LIST_PRESENT);
        if (result == CR_SUCCESS)
            break;
        if (result != CR_BUFFER_SMALL || attempt >= 3)
            return 3;
    }

    // A multi-string: zero-terminated paths up to an empty one. The buffer holds one zero more than the system
    // wrote, so the walk ends inside it even for a malformed list.
    const wchar_t* cursor = buffer.data();
    const wchar_t* end = buffer.data() + buffer.size();
    while (cursor < end && *cursor) {
        size_t length = wcsnlen(cursor, static_cast<size_t>(end - cursor));
        paths.emplace_back(cursor, length);
        // Skips the path and its zero: in "A\0BC\0\0" the cursor goes from 0 to 2 to 5, where the
        // empty string ends the walk.
        cursor += length + 1;
    }
    return 0;
}

bool HidDeviceFilter::MatchPathIds(const std::wstring& path) const
{
    wchar_t first[96];
    wchar_t second[96];
    uint16_t vid = m_config.vendorId;
    uint16_t pid = m_config.productId;
    // The product id counts only beside a nonzero vendor id; with product id 0, any product of the
    // vendor passes.
    if (vid != 0 && pid != 0) {
        // Ids 0x1234 and 0x00AB give VID_1234&PID_00AB here and VID&00011234_PID&00AB in the
        // second pattern.
        swprintf(first, 96, L"\\S+VID_%04X&PID_%04X\\S+", vid, pid);
        swprintf(second, 96, L"\\S+VID&0001%04X_PID&%04X\\S+", vid, pid);
    } else {
        swprintf(first, 96, L"\\S+VID_%04X\\S+", vid);
        swprintf(second, 96, L"\\S+VID&[0-9]{4}%04X\\S+", vid);
    }
    const auto flags = std::regex_constants::ECMAScript | std::regex_constants::icase;
    // regex_match must cover the whole path, hence the \S+ at both ends of each pattern. Case is
    // ignored because %04X prints capitals while a path may hold small letters.
    return std::regex_match(path, std::wregex(first, flags)) || std::regex_match(path, std::wregex(second, flags));
}

bool HidDeviceFilter::Matches(const std::wstring& path) const
{
    if (!MatchPathIds(path))
        return false;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    HIDP_CAPS caps = {};
    bool match = GetHidDeviceCaps(path, &preparsed, &caps) == 0 && caps.Usage == m_config.usage &&
                 caps.UsagePage == m_config.usagePage;
    if (match && m_reportCapsCheck && m_config.reportCapsCheck) {
        const CfuReportDescriptor& version = m_config.reports[kVersionReport];
        // This search reads the preparsed data, so the data may be freed only after it.
        match = FindSpecificValueCap(preparsed, caps, static_cast<HIDP_REPORT_TYPE>(version.reportType),
                                     version.usage, nullptr);
    }
    if (preparsed)
        HidD_FreePreparsedData(preparsed);
    return match;
}

int HidDeviceFilter::FindDevices()
{
    std::vector<std::wstring> listed;
    int result = ListHidInterfaces(listed);
    if (result != 0)
        return result;
    m_paths.clear();
    for (const std::wstring& path : listed) {
        if (Matches(path))
            m_paths.push_back(path);
    }
    return static_cast<int>(m_paths.size());
}
