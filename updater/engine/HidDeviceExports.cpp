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

// Appends the report id of every capability `get` returns; false (logged) when the parser fails.
template <typename Caps, typename Getter>
bool CollectReportIds(const char* function, HIDP_REPORT_TYPE type, USHORT count, Getter get, std::vector<uint8_t>& ids)
{
    std::vector<Caps> found(count);
    USHORT returned = count;
    const NTSTATUS status = get(found.data(), &returned);
    for (USHORT i = 0; i < returned && i < count; ++i)
        ids.push_back(found[i].ReportID);
    if (status == HIDP_STATUS_SUCCESS)
        return true;
    printf("%s, HIDP_REPORT_TYPE: %d, status: %d\n", function, static_cast<int>(type), static_cast<int>(status));
    return false;
}

// Reads the report ids of one capability kind into the entry; false when the parser cannot return them.
bool FillReportIdList(PHIDP_PREPARSED_DATA preparsed, const CapsKind& kind, USHORT count, HidReportIdList& entry)
{
    std::vector<uint8_t> ids;
    const bool read =
        kind.button
            ? CollectReportIds<HIDP_BUTTON_CAPS>("HidP_GetButtonCaps", kind.type, count,
                                                 [&](PHIDP_BUTTON_CAPS caps, PUSHORT length) {
                                                     return HidP_GetButtonCaps(kind.type, caps, length, preparsed);
                                                 }, ids)
            : CollectReportIds<HIDP_VALUE_CAPS>("HidP_GetValueCaps", kind.type, count,
                                                [&](PHIDP_VALUE_CAPS caps, PUSHORT length) {
                                                    return HidP_GetValueCaps(kind.type, caps, length, preparsed);
                                                }, ids);
    if (!read)
        return false;
    // The count never exceeds the ids the record holds: a reader walks that many.
    const size_t kept = std::min<size_t>(ids.size(), sizeof(entry.reportIds));
    entry.reportType = static_cast<uint32_t>(kind.type);
    entry.capsCount = static_cast<uint16_t>(kept);
    std::memcpy(entry.reportIds, ids.data(), kept);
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
