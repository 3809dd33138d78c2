/*
 * Reads the gun files in order, cuts each to what one gun may hold and passes the lists to the
 * macro image builder. The first unusable file ends the build, and the length is checked before
 * the image is built.
 */
#include "devices/RecoilUploadImage.h"

#include "devices/MacroUploadImage.h"

#include <json/json.h>

#include <cstdint>
#include <new>

namespace {

constexpr int kGunCount = 4;
// Thirty bullets of 6 events each: 180 events for a gun.
constexpr Json::ArrayIndex kEventsPerGun = 30 * 6;

// The first events of the gun's file, as many as one gun holds; false when the file cannot be used.
bool GunEvents(const std::wstring& path, Json::Value& gun)
{
    Json::Value events;
    if (ReadMacroFileEvents(path, events, SIZE_MAX) == macro_files::StoredFile::NotUsable) return false;
    gun = events;
    if (events.size() <= kEventsPerGun) return true;
    // Keeps the start of the sequence: of 200 events, 0 to 179 stay and the last 20 are dropped.
    Json::Value kept(Json::arrayValue);
    for (Json::ArrayIndex e = 0; e < kEventsPerGun; ++e) kept.append(events[e]);
    gun = kept;
    return true;
}

}  // namespace

// Room for 4 * 180 = 720 events, the image header, and an offset and entry header for each gun.
const size_t kRecoilImageCapacity = macro_image::kHeaderSize +
                                    kGunCount * (macro_image::kOffsetSize + macro_image::kEntryHeaderSize) +
                                    kGunCount * kEventsPerGun * macro_image::kEventSize;

std::vector<uint8_t> BuildRecoilUploadImage(const std::wstring& userFolder, std::wstring* unusable)
{
    try {
        std::vector<Json::Value> guns(kGunCount);
        for (int gun = 0; gun < kGunCount; ++gun) {
            const std::wstring path = userFolder + L"ShootData_" + std::to_wstring(gun) + L".Shoot";
            if (!GunEvents(path, guns[gun])) {
                if (unusable != nullptr) *unusable = path;
                return {};
            }
        }
        // Here unusable is left untouched, so an empty result alone does not mean that a file was
        // at fault.
        if (MacroUploadImageLength(guns) > kRecoilImageCapacity) return {};
        return BuildMacroUploadImage(guns);
    } catch (const std::bad_alloc&) {
        return {};
    }
}
