#include "macro/recoil/RecoilFiles.h"

#include "link/AtomicFile.h"
#include "link/JsonFile.h"

#include <windows.h>

#include <cstdlib>
#include <map>
#include <string>

namespace recoil {

namespace {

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

const Json::Value& EventAt(const Json::Value& file, int index)
{
    if (!file.isObject()) return Json::Value::nullSingleton();
    const Json::Value& events = file["Events"];
    if (!events.isArray() || index >= static_cast<int>(events.size())) return Json::Value::nullSingleton();
    return events[static_cast<Json::ArrayIndex>(index)];
}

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

std::wstring GunFileName(int gun) { return L"ShootData_" + std::to_wstring(gun) + L".Shoot"; }

Bullet ReadBullet(const Json::Value& file, int bullet)
{
    const int first = bullet * kEventsPerBullet;
    const Json::Value& horizontal = EventAt(file, first + kHorizontal);
    const Json::Value& vertical = EventAt(file, first + kVertical);
    Bullet values;
    values.x = IntMember(horizontal, "Button");
    values.left = IsDown(horizontal);
    values.y = IntMember(vertical, "Button");
    values.up = IsDown(vertical);
    values.delay = IntMember(vertical, "Delay");
    return values;
}

void WriteBullet(Json::Value& file, int bullet, const Bullet& values)
{
    if (!file.isObject()) file = Json::Value(Json::objectValue);
    Json::Value& events = file["Events"];
    if (!events.isArray()) events = Json::Value(Json::arrayValue);
    const char* horizontal = values.left ? "down" : "up";
    const char* vertical = values.up ? "down" : "up";
    const Json::ArrayIndex first = static_cast<Json::ArrayIndex>(bullet * kEventsPerBullet);
    events[first + kDown] = Event("down", kLeftButton, kPressDelay, kButtonType);
    events[first + kUp] = Event("up", kLeftButton, 0, kButtonType);
    events[first + kHorizontal] = Event(horizontal, values.x, kHorizontalDelay, kHorizontalType);
    events[first + kVertical] = Event(vertical, values.y, values.delay, kVerticalType);
    events[first + kHorizontalEnd] = Event(horizontal, 0, 0, kHorizontalType);
    events[first + kVerticalEnd] = Event(vertical, 0, 0, kVerticalType);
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
    stamp.size = (ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.written = (ULONGLONG(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace

bool GunFileIsWhole(const std::wstring& path)
{
    static std::map<std::wstring, FileStamp> foundWhole;
    FileStamp stamp;
    if (!StampOf(path, stamp)) return false;
    const auto known = foundWhole.find(path);
    if (known != foundWhole.end() && known->second == stamp) return true;
    if (ReadJsonFile(path.c_str()).isNull()) {
        foundWhole.erase(path);
        return false;
    }
    foundWhole[path] = stamp;
    return true;
}

bool IsGunFile(const std::wstring& path)
{
    const Json::Value file = ReadJsonFile(path.c_str());
    if (!file.isObject()) return false;
    const Json::Value& events = file["Events"];
    return events.isArray() && events.size() <= static_cast<Json::ArrayIndex>(kEventsPerGun);
}

bool CopyGunFile(const std::wstring& source, const std::wstring& target)
{
    // Recoil files are JSON text: a file that could not be read gives no text, and nothing is copied.
    const std::string bytes = ReadFileText(source.c_str());
    if (bytes.empty()) return false;
    return ReplaceFileContents(target.c_str(), bytes);
}

}  // namespace recoil
