// The two functions the program exports for other programs: a listing of every present HID interface with its
// report lengths and report ids.
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/CfuEngine.h"
#include "engine/CfuEngineState.h"
#include "engine/HidCaps.h"

namespace {

struct CapsKind {
    HIDP_REPORT_TYPE type;
    bool button;
};

// The order in which the capability kinds are listed in a record.
constexpr CapsKind kCapsKinds[6] = {
    { HidP_Feature, false }, { HidP_Input, false }, { HidP_Output, false },
    { HidP_Feature, true },  { HidP_Input, true },  { HidP_Output, true },
};

USHORT CapsCount(const HIDP_CAPS& caps, const CapsKind& kind)
{
    switch (kind.type) {
    case HidP_Input: return kind.button ? caps.NumberInputButtonCaps : caps.NumberInputValueCaps;
    case HidP_Output: return kind.button ? caps.NumberOutputButtonCaps : caps.NumberOutputValueCaps;
    default: return kind.button ? caps.NumberFeatureButtonCaps : caps.NumberFeatureValueCaps;
    }
}

// Reads the report ids of one capability kind into the entry; false when the parser cannot return them.
bool FillReportIdList(PHIDP_PREPARSED_DATA preparsed, const CapsKind& kind, USHORT count, HidReportIdList& entry)
{
    std::vector<uint8_t> ids;
    NTSTATUS status;
    if (kind.button) {
        std::vector<HIDP_BUTTON_CAPS> found(count);
        USHORT returned = count;
        status = HidP_GetButtonCaps(kind.type, found.data(), &returned, preparsed);
        for (USHORT i = 0; i < returned && i < count; ++i)
            ids.push_back(found[i].ReportID);
        if (status != HIDP_STATUS_SUCCESS) {
            printf("HidP_GetButtonCaps, HIDP_REPORT_TYPE: %d, status: %d\n", static_cast<int>(kind.type),
                   static_cast<int>(status));
            return false;
        }
    } else {
        std::vector<HIDP_VALUE_CAPS> found(count);
        USHORT returned = count;
        status = HidP_GetValueCaps(kind.type, found.data(), &returned, preparsed);
        for (USHORT i = 0; i < returned && i < count; ++i)
            ids.push_back(found[i].ReportID);
        if (status != HIDP_STATUS_SUCCESS) {
            printf("HidP_GetValueCaps, HIDP_REPORT_TYPE: %d, status: %d\n", static_cast<int>(kind.type),
                   static_cast<int>(status));
            return false;
        }
    }
    entry.reportType = static_cast<uint32_t>(kind.type);
    entry.capsCount = static_cast<uint16_t>(ids.size());
    std::memcpy(entry.reportIds, ids.data(), std::min<size_t>(ids.size(), sizeof(entry.reportIds)));
    return true;
}

void FillHidDeviceInfo(PHIDP_PREPARSED_DATA preparsed, const HIDP_CAPS& caps, HidDeviceInfoRecord& record)
{
    record.usage = caps.Usage;
    record.usagePage = caps.UsagePage;
    record.inputReportByteLength = caps.InputReportByteLength;
    record.outputReportByteLength = caps.OutputReportByteLength;
    record.featureReportByteLength = caps.FeatureReportByteLength;
    uint16_t entries = 0;
    for (const CapsKind& kind : kCapsKinds) {
        USHORT count = CapsCount(caps, kind);
        if (count == 0)
            continue;
        if (!FillReportIdList(preparsed, kind, count, record.idLists[entries])) {
            record.listCount = 0;
            return;
        }
        ++entries;
    }
    record.listCount = entries;
}

}  // namespace

extern "C" __declspec(dllexport) int HIDGetAllDeviceNumber()
{
    CfuEngineState& state = EngineState();
    std::vector<std::wstring>& paths = state.filter.Paths();
    ListHidInterfaces(paths);
    // The info function reads this snapshot, so that a device search in between cannot make it write more
    // records than the caller made room for.
    state.exportedPaths = paths;
    return static_cast<int>(paths.size());
}

extern "C" __declspec(dllexport) int HIDGetAllDeviceInfo(HidDeviceInfoRecord* records)
{
    const std::vector<std::wstring>& paths = EngineState().exportedPaths;
    if (!records)
        return paths.empty() ? 0 : 1;
    int result = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        HidDeviceInfoRecord& record = records[i];
        std::memset(&record, 0, sizeof(record));
        size_t length = std::min<size_t>(paths[i].size(), 259);
        std::memcpy(record.path, paths[i].c_str(), length * sizeof(wchar_t));

        PHIDP_PREPARSED_DATA preparsed = nullptr;
        HIDP_CAPS caps = {};
        result = GetHidDeviceCaps(paths[i], &preparsed, &caps) == 0 ? 0 : 1;
        if (result == 0)
            FillHidDeviceInfo(preparsed, caps, record);
        if (preparsed)
            HidD_FreePreparsedData(preparsed);
    }
    return result;
}
