#include "devices/MacroUploadImage.h"

#include "link/JsonFile.h"
#include "link/MacroEventBytes.h"
#include "link/TextConvert.h"
#include "link/profile/LightEffectFileName.h"

namespace {

using namespace macro_image;

void PutWord(std::vector<uint8_t>& image, size_t at, size_t value)
{
    image[at] = static_cast<uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

size_t EventCount(const Json::Value& events) { return events.isArray() ? events.size() : 0; }

}  // namespace

Json::Value ReadMacroFileEvents(const std::wstring& path)
{
    const Json::Value file = path.empty() ? Json::Value() : ReadJsonFile(path.c_str());
    if (file.isObject() && file["Events"].isArray()) return file["Events"];
    return Json::Value(Json::arrayValue);
}

std::vector<Json::Value> ReadListedMacroEvents(const std::wstring& folder, const Json::Value& config,
                                               const std::vector<int>& positions)
{
    const Json::Value& info = config.isObject() ? config["MacroInfo"] : Json::Value::nullSingleton();
    std::vector<Json::Value> entries;
    for (int position : positions) {
        const bool listed = info.isArray() && position >= 0 && position < static_cast<int>(info.size());
        const Json::Value& guid = listed && info[position].isObject() ? info[position]["Guid"] : Json::Value::nullSingleton();
        // The Guid names a file of this device's folder and nothing else.
        const std::wstring path =
            guid.isString() ? ResolveNamedFile(folder, Utf8ToDuiString(guid.asString()), L".mac") : std::wstring();
        entries.push_back(ReadMacroFileEvents(path));
    }
    return entries;
}

size_t MacroAreaCapacity(const uint8_t* deviceInfo)
{
    constexpr size_t kUnitsByte = 6;
    constexpr size_t kUnitSize = 128;
    return static_cast<size_t>(deviceInfo[kUnitsByte]) * kUnitSize;
}

size_t MacroUploadImageLength(const std::vector<Json::Value>& entries)
{
    size_t length = kHeaderSize + entries.size() * (kOffsetSize + kEntryHeaderSize);
    for (const Json::Value& events : entries) length += kEventSize * EventCount(events);
    return length;
}

std::vector<uint8_t> BuildMacroUploadImage(const std::vector<Json::Value>& entries)
{
    const size_t length = MacroUploadImageLength(entries);
    if (length > kMaxImageLength) return {};
    std::vector<uint8_t> image(length, 0);
    PutWord(image, kSignatureOffset, kSignature);
    PutWord(image, kLengthOffset, length);
    PutWord(image, kEntryCountOffset, entries.size());

    size_t entryAt = kHeaderSize + kOffsetSize * entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        PutWord(image, kHeaderSize + kOffsetSize * i, entryAt);
        const size_t count = EventCount(entries[i]);
        PutWord(image, entryAt, count);
        uint8_t* event = image.data() + entryAt + kEntryHeaderSize;
        for (Json::ArrayIndex e = 0; e < count; ++e, event += kEventSize) ParseMacroEvent(entries[i][e], event);
        entryAt += kEntryHeaderSize + kEventSize * count;
    }
    return image;
}
