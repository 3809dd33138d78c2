// Which links of a device carry firmware older than its model's minimum: the firmware check opens one update
// window per such link, the cable's first.
#pragma once

#include <cstdint>
#include <vector>

namespace firmware_check {

enum class Link { Cable, Receiver };

// Whether a link's firmware is older than its model's minimum. A version of 0 (not read) is never old; models
// without an updater have none.
bool IsOutdated(int modelIndex, Link link, uint16_t version);

// The links to update, in the order their windows open.
std::vector<Link> OutdatedLinks(int modelIndex, uint16_t cableVersion, uint16_t receiverVersion);

}  // namespace firmware_check
