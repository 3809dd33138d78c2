/*
 * Reads, edits, checks and copies the JSON files that hold a gun's recoil sequence. Bullets are
 * found by position alone: each takes six consecutive entries of "Events", so reading and writing
 * depend on the same offsets. Reading accepts gaps and yields zeros, whereas writing fills them so
 * that later bullets keep their place. ReadGunFile sorts a file into one of four states, and both
 * the format check and the copy rely on its answer. It shares a map of file stamps between calls
 * to avoid parsing unchanged files again.
 */
#include "macro/recoil/RecoilFiles.h"

#include "link/AtomicFile.h"
#include "link/JsonFile.h"
#include "link/MacroEventBytes.h"
#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace recoil {

namespace {

// Offsets inside a bullet's group of six. They are part of the file format, so changing one makes
// existing files read wrongly.
enum Position { kDown = 0, kUp = 1, kHorizontal = 2, kVertical = 3, kHorizontalEnd = 4, kVerticalEnd = 5 };
constexpr int kLeftButton = 1;
constexpr int kPressDelay = 10;
constexpr int kHorizontalDelay = 5;
constexpr int kButtonType = 1;
constexpr int kHorizontalType = 4;
constexpr int kVerticalType = 5;

Json::Value Event(const char* action, int button, int delay, int type)
{
    Json::Value event(Json::objectValue);
    event["Action"] = action;
    event["Button"] = button;
    event["Delay"] = delay;
    event["Type"] = type;
    return event;
}

// The result refers into the file value or to the library's shared null value, so it stays valid
// only while the file value lives unchanged. The index must not be negative.
const Json::Value& EventAt(const Json::Value& file, int index)
{
    if (!file.isObject()) return Json::Value::nullSingleton();
    const Json::Value& events = file["Events"];
    if (!events.isArray() || index >= static_cast<int>(events.size())) return Json::Value::nullSingleton();
    return events[static_cast<Json::ArrayIndex>(index)];
}

// A number stored as text counts too: "12" reads as 12, and text that does not start with a number
// reads as 0.
int IntMember(const Json::Value& event, const char* name)
{
    if (!event.isObject()) return 0;
    const Json::Value& value = event[name];
    if (value.isInt()) return value.asInt();
    if (value.isString()) return static_cast<int>(std::strtol(value.asCString(), nullptr, 10));
    return 0;
}

bool IsDown(const Json::Value& event)
{
    return event.isObject() && event["Action"].isString() && event["Action"].asString() == "down";
}

}  // namespace

std::wstring GunFileStem(int gun) { return L"ShootData_" + std::to_wstring(gun); }

std::wstring GunFileName(int gun) { return GunFileStem(gun) + L".Shoot"; }

Bullet ReadBullet(const Json::Value& file, int bullet)
{
    // Bullet 2 starts at event 12, so its horizontal movement is event 14 and its vertical one
    // event 15.
    const int first = bullet * kEventsPerBullet;
    const Json::Value& horizontal = EventAt(file, first + kHorizontal);
    const Json::Value& vertical = EventAt(file, first + kVertical);
    Bullet values;
    values.x = IntMember(horizontal, "Button");
    values.left = IsDown(horizontal);
    values.y = IntMember(vertical, "Button");
    values.up = IsDown(vertical);
    // The bullet's own delay sits on the vertical event; the horizontal one carries a fixed 5.
    values.delay = IntMember(vertical, "Delay");
    return values;
}

Bullet Bounded(const Bullet& values)
{
    // A movement of 300 becomes 255 and one of -5 becomes 0; the directions pass through
    // unchanged.
    Bullet bounded = values;
    bounded.x = std::clamp(values.x, 0, kMaxMovement);
    bounded.y = std::clamp(values.y, 0, kMaxMovement);
    bounded.delay = std::clamp(values.delay, 0, kMaxDelay);
    return bounded;
}

bool operator==(const Bullet& a, const Bullet& b)
{
    // A value in the file that is out of range differs from its bounded form, so saving that
    // bullet again rewrites it.
    return a.x == b.x && a.left == b.left && a.y == b.y && a.up == b.up && a.delay == b.delay;
}

namespace {

void SetBulletEvents(Json::Value& events, int bullet, const Bullet& values)
{
    const char* horizontal = values.left ? "down" : "up";
    const char* vertical = values.up ? "down" : "up";
    const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
    // Indexing a non-const JSON array past its end extends it, so a new bullet needs no resizing
    // first.
    events[first + kDown] = Event("down", kLeftButton, kPressDelay, kButtonType);
    events[first + kUp] = Event("up", kLeftButton, 0, kButtonType);
    events[first + kHorizontal] = Event(horizontal, values.x, kHorizontalDelay, kHorizontalType);
    events[first + kVertical] = Event(vertical, values.y, values.delay, kVerticalType);
    // The closing pair repeats the directions with zero movement and zero delay.
    events[first + kHorizontalEnd] = Event(horizontal, 0, 0, kHorizontalType);
    events[first + kVerticalEnd] = Event(vertical, 0, 0, kVerticalType);
}

}  // namespace

void WriteBullet(Json::Value& file, int bullet, const Bullet& values)
{
    if (!file.isObject()) file = Json::Value(Json::objectValue);
    Json::Value& events = file["Events"];
    if (!events.isArray()) events = Json::Value(Json::arrayValue);
    // The division counts complete bullets only. With 8 events and bullet 3 to write, the count is
    // 1, so bullets 1 and 2 are filled with zeros and the two stray events of bullet 1 are
    // overwritten.
    for (int before = static_cast<int>(events.size()) / kEventsPerBullet; before < bullet; ++before)
        SetBulletEvents(events, before, Bullet());
    SetBulletEvents(events, bullet, Bounded(values));
}

namespace {

// What tells one version of a file from another without reading it.
struct FileStamp {
    ULONGLONG size = 0;
    ULONGLONG written = 0;
    bool operator==(const FileStamp& other) const { return size == other.size && written == other.written; }
};

bool StampOf(const std::wstring& path, FileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    stamp.size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.written = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace

namespace {

bool IsGunShape(const Json::Value& file)
{
    if (!file.isObject()) return false;
    const Json::Value& events = file["Events"];
    // An object without "Events" counts as a gun whose bullets all read as zero.
    if (events.isNull()) return true;
    if (!events.isArray() || events.size() > static_cast<Json::ArrayIndex>(kEventsPerGun)) return false;
    for (const Json::Value& event : events)
        if (!event.isObject()) return false;
    return true;
}

}  // namespace

GunFileState ReadGunFile(const std::wstring& path, Json::Value* file)
{
    static std::map<std::wstring, FileStamp> foundWhole;
    FileStamp stamp;
    // The stamp is taken before the file is read. If the file changes in between, the older stamp
    // is remembered and will not match next time, so the file is parsed again.
    const bool stamped = StampOf(path, stamp);
    const auto known = foundWhole.find(path);
    // The shortcut serves state-only calls; a caller that wants the content always gets a fresh
    // read.
    if (file == nullptr && stamped && known != foundWhole.end() && known->second == stamp) return GunFileState::Whole;
    JsonReadStatus status = JsonReadStatus::Ok;
    Json::Value read = ReadJsonFile(path.c_str(), &status);
    GunFileState state = GunFileState::Whole;
    if (status == JsonReadStatus::Missing) state = GunFileState::Missing;
    else if (status == JsonReadStatus::Unreadable) state = GunFileState::Unreadable;
    else if (status == JsonReadStatus::Invalid || !IsGunShape(read)) state = GunFileState::Damaged;
    // Any other outcome drops the remembered stamp, so a later call cannot report Whole from an
    // outdated entry.
    if (state == GunFileState::Whole && stamped)
        foundWhole[path] = stamp;
    else
        foundWhole.erase(path);
    // For the other states the caller gets a null value, which ReadBullet reads as zeros and
    // WriteBullet turns into an object.
    if (file != nullptr) *file = state == GunFileState::Whole ? read : Json::Value();
    return state;
}

bool IsGunFile(const std::wstring& path)
{
    Json::Value file;
    // Passing a file value forces a parse, since the events themselves are needed below.
    if (ReadGunFile(path, &file) != GunFileState::Whole) return false;
    if (!file["Events"].isArray()) return true;
    for (const Json::Value& event : file["Events"])
        if (!IsMacroEventInFormat(event)) return false;
    return true;
}

bool CopyGunFile(const std::wstring& source, const std::wstring& target)
{
    // Only a whole gun file is copied: a locked or damaged source would give a broken copy.
    const std::string bytes = ReadGunFile(source) == GunFileState::Whole ? ReadFileText(source.c_str()) : std::string();
    // Empty covers both a source that is not whole and one whose bytes could not be read; the
    // target is untouched in either case.
    if (bytes.empty()) {
        TellUserFileNotUsable(source);
        return false;
    }
    if (ReplaceFileContents(target.c_str(), bytes)) return true;
    TellUserFileNotWritten(target);
    return false;
}

}  // namespace recoil
