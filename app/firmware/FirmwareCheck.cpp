/*
 * Compares a link's version with the minimum in its model's row of kMinimums; OutdatedLinks asks
 * once per link, cable first, and that order is the order of its result.
 */
#include "app/firmware/FirmwareCheck.h"

namespace firmware_check {

namespace {

struct MinimumVersions {
    int firstModel;
    int secondModel;
    uint16_t cable;     // cable versions below this are old
    uint16_t receiver;  // receiver versions below this are old
};

const MinimumVersions kMinimums[] = {
    {7, 8, 0x0109, 0x0104},
    {13, 14, 0x0102, 0x0100},
};

}  // namespace

bool IsOutdated(int modelIndex, Link link, uint16_t version)
{
    if (version == 0) return false;
    // Model 8 on the cable is outdated at 0x0108 but not at 0x0109, since the minimum itself
    // passes; over the receiver its limit is 0x0104.
    for (const MinimumVersions& row : kMinimums)
        if (modelIndex == row.firstModel || modelIndex == row.secondModel)
            return version < (link == Link::Cable ? row.cable : row.receiver);
    return false;
}

std::vector<Link> OutdatedLinks(int modelIndex, uint16_t cableVersion, uint16_t receiverVersion)
{
    std::vector<Link> links;
    if (IsOutdated(modelIndex, Link::Cable, cableVersion)) links.push_back(Link::Cable);
    if (IsOutdated(modelIndex, Link::Receiver, receiverVersion)) links.push_back(Link::Receiver);
    return links;
}

}  // namespace firmware_check
