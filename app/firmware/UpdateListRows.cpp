#include "app/firmware/UpdateListRows.h"

#include "app/firmware/FirmwareCheck.h"

namespace firmware_check {

namespace {

constexpr int kUpToDate = 0;
constexpr int kNeedsUpdate = 1;

}  // namespace

UpdateListRows BuildUpdateListRows(const std::vector<FirmwareInfoEntry>& firmwareInfo)
{
    UpdateListRows rows;
    for (size_t row = 0; row < firmwareInfo.size(); ++row) {
        const FirmwareInfoEntry& entry = firmwareInfo[row];
        if (entry.version == 0) continue;
        // The entry's version is the one of the link the device is on: the same minimum the check applies.
        const uint16_t version = static_cast<uint16_t>(entry.version);
        const bool onReceiver = entry.secondNumber == -1;
        const bool outdated =
            !OutdatedLinks(static_cast<int>(row), onReceiver ? 0 : version, onReceiver ? version : 0).empty();
        rows.items.push_back(entry);
        rows.states.push_back(outdated ? kNeedsUpdate : kUpToDate);
        rows.targets.push_back(FirmwareUpdateTarget{static_cast<int>(row), onReceiver ? 0 : 1});
    }
    return rows;
}

}  // namespace firmware_check
