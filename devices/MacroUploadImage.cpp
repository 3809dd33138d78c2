/*
 * Turns stored macro files into the byte image a device receives. ReadListedMacroEvents collects
 * one events array per requested position, MacroUploadImageLength sizes the image from them, and
 * BuildMacroUploadImage fills in header, offset table and entries. Length and build count events
 * through the same helper, so the buffer matches what is written into it. One unusable file or
 * event rejects the whole upload.
 */
#include "devices/MacroUploadImage.h"

#include "link/JsonFile.h"
#include "link/MacroEventBytes.h"
#include "link/TextConvert.h"
#include "link/profile/LightEffectFileName.h"
#include "link/profile/ProfileSaveNotice.h"

namespace {

using namespace macro_image;

// Keeps only the low 16 bits and does not check the position; BuildMacroUploadImage refuses
// oversized images before calling it, so no length, offset or count is cut.
void PutWord(std::vector<uint8_t>& image, size_t at, size_t value)
{
    image[at] = static_cast<uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Anything but an array counts as no events, which makes a null entry a valid, empty macro.
size_t EventCount(const Json::Value& events) { return events.isArray() ? events.size() : 0; }

}  // namespace

macro_files::StoredFile ReadMacroFileEvents(const std::wstring& path, Json::Value& events, size_t maxEvents)
{
    if (path.empty()) {
        events = Json::Value(Json::arrayValue);
        return macro_files::StoredFile::Missing;
    }
    return macro_files::ReadStoredEvents(path, maxEvents, events);
}

macro_files::StoredFile ReadMacroListForUpload(const std::wstring& folder, Json::Value& config)
{
    const std::wstring path = macro_files::ListPath(folder);
    const macro_files::StoredFile state = macro_files::ReadStoredMacroList(path, config);
    if (state == macro_files::StoredFile::NotUsable) TellUserFileNotUsable(path);
    return state;
}

bool ReadListedMacroEvents(const std::wstring& folder, const Json::Value& config, const std::vector<int>& positions,
                           std::vector<Json::Value>& entries)
{
    // The type is tested first because indexing a JSON value that is not an object by name is an
    // error; on a const object a missing name just gives null.
    const Json::Value& info = config.isObject() ? config["MacroInfo"] : Json::Value::nullSingleton();
    entries.clear();
    for (int position : positions) {
        const bool listed = info.isArray() && position >= 0 && position < static_cast<int>(info.size());
        const Json::Value& guid = listed && info[position].isObject() ? info[position]["Guid"] : Json::Value::nullSingleton();
        // The Guid names a file of this device's folder and nothing else.
        const std::wstring path =
            guid.isString() ? ResolveNamedFile(folder, Utf8ToDuiString(guid.asString()), L".mac") : std::wstring();
        Json::Value events;
        if (ReadMacroFileEvents(path, events) == macro_files::StoredFile::NotUsable) {
            TellUserFileNotUsable(path);
            // Entries gathered so far are dropped, so a caller cannot send part of the list.
            entries.clear();
            return false;
        }
        // Missing macros are pushed too: each entry's index must stay equal to its index in
        // positions.
        entries.push_back(events);
    }
    return true;
}

// One byte of units limits the area to 255 x 128 = 32640 bytes.
size_t MacroAreaCapacity(const uint8_t* deviceInfo)
{
    constexpr size_t kUnitsByte = 6;
    constexpr size_t kUnitSize = 128;
    return static_cast<size_t>(deviceInfo[kUnitsByte]) * kUnitSize;
}

// Two macros with 3 and 0 events take 16 + 2 x (2 + 4) + 3 x 4 = 40 bytes.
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
    // Zero filling also sets the reserved header and entry bytes, which are not written later.
    std::vector<uint8_t> image(length, 0);
    PutWord(image, kSignatureOffset, kSignature);
    PutWord(image, kLengthOffset, length);
    PutWord(image, kEntryCountOffset, entries.size());

    // Entries start behind the whole offset table. With two macros of 3 and 0 events the first
    // lies at 20 and the second at 20 + 4 + 12 = 36, ending at 40, the image length. Offsets count
    // from the start of the image.
    size_t entryAt = kHeaderSize + kOffsetSize * entries.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        PutWord(image, kHeaderSize + kOffsetSize * i, entryAt);
        const size_t count = EventCount(entries[i]);
        PutWord(image, entryAt, count);
        uint8_t* event = image.data() + entryAt + kEntryHeaderSize;
        // An event out of the device form would play as another action: no image is built with one.
        for (Json::ArrayIndex e = 0; e < count; ++e, event += kEventSize)
            if (!ParseMacroEvent(entries[i][e], event)) return {};
        entryAt += kEntryHeaderSize + kEventSize * count;
    }
    return image;
}
