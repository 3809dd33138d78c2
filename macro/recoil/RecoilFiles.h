// The recoil files of a mouse: one JSON file per gun, "ShootData_<gun>.Shoot", whose "Events" array holds
// six events per bullet, thirty bullets: left button down (10 ms) and up, the horizontal movement (then
// 5 ms), the vertical movement (then the bullet's delay), and a closing horizontal and vertical item.
// Movement "down" is to the left (type 4) or upwards (type 5).
#pragma once

#include <json/json.h>

#include <string>

namespace recoil {

constexpr int kGunCount = 4;
constexpr int kBulletsPerGun = 30;
constexpr int kEventsPerBullet = 6;
// What one gun holds; a file with more events is not a gun file.
constexpr int kEventsPerGun = kBulletsPerGun * kEventsPerBullet;

// What the device keeps of a bullet: a movement in 8 bits, a delay in 16.
constexpr int kMaxMovement = 255;
constexpr int kMaxDelay = 65535;

struct Bullet {
    int x = 0;
    bool left = false;
    int y = 0;
    bool up = false;
    int delay = 0;
};

// The gun's file name without its extension: what an export of the gun offers as the file's name.
std::wstring GunFileStem(int gun);
std::wstring GunFileName(int gun);

// The bullet's values; members the file lacks read as 0 and "up".
Bullet ReadBullet(const Json::Value& file, int bullet);
// The values bounded to what the device keeps (movements 0-255, delay 0-65535).
Bullet Bounded(const Bullet& values);
bool operator==(const Bullet& a, const Bullet& b);
// Sets the bullet's six events (an object or "Events" array the file lacks is created; bullets before it that
// the file lacks become bullets without movement, so that no position holds an event no device can play).
void WriteBullet(Json::Value& file, int bullet, const Bullet& values);

// How a gun file reads. Damaged: it exists and was read, but is no gun file (no JSON, another shape, or more
// than one gun); Unreadable: it exists but could not be read (locked, no access).
enum class GunFileState { Whole, Missing, Unreadable, Damaged };
// file: the parsed file when Whole. A file found whole is not parsed again for the state alone while its
// size and last write time stay as they were: every mouse page checks the same files when the program
// starts. UI thread only.
GunFileState ReadGunFile(const std::wstring& path, Json::Value* file = nullptr);
// True when the file at path is a gun file a mouse can take: whole, and every event in the device form.
bool IsGunFile(const std::wstring& path);

// Copies the file's bytes; the target is replaced only once the copy is whole. A source that is not a whole
// gun file is not copied. The user is told which file failed; false then.
bool CopyGunFile(const std::wstring& source, const std::wstring& target);

}  // namespace recoil
