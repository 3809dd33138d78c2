#include "devices/RecoilUploadImage.h"

#include "devices/MacroUploadImage.h"

#include <json/json.h>

#include <new>

namespace {

constexpr int kGunCount = 4;
constexpr Json::ArrayIndex kEventsPerGun = 30 * 6;

// The first events of the gun's file, as many as one gun holds.
Json::Value GunEvents(const std::wstring& path)
{
    const Json::Value events = ReadMacroFileEvents(path);
    if (events.size() <= kEventsPerGun) return events;
    Json::Value kept(Json::arrayValue);
    for (Json::ArrayIndex e = 0; e < kEventsPerGun; ++e) kept.append(events[e]);
    return kept;
}

}  // namespace

const size_t kRecoilImageCapacity = macro_image::kHeaderSize +
                                    kGunCount * (macro_image::kOffsetSize + macro_image::kEntryHeaderSize) +
                                    kGunCount * kEventsPerGun * macro_image::kEventSize;

std::vector<uint8_t> BuildRecoilUploadImage(const std::wstring& userFolder)
{
    try {
        std::vector<Json::Value> guns;
        for (int gun = 0; gun < kGunCount; ++gun)
            guns.push_back(GunEvents(userFolder + L"ShootData_" + std::to_wstring(gun) + L".Shoot"));
        if (MacroUploadImageLength(guns) > kRecoilImageCapacity) return {};
        return BuildMacroUploadImage(guns);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
