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

struct Bullet {
    int x = 0;
    bool left = false;
    int y = 0;
    bool up = false;
    int delay = 0;
};

std::wstring GunFileName(int gun);

// The bullet's values; members the file lacks read as 0 and "up".
Bullet ReadBullet(const Json::Value& file, int bullet);
// Sets the bullet's six events (an object or "Events" array the file lacks is created).
void WriteBullet(Json::Value& file, int bullet, const Bullet& values);

// True when the file at path holds JSON. A file found whole is not read again while its size and last write
// time stay as they were: every mouse page checks the same files when the program starts. UI thread only.
bool GunFileIsWhole(const std::wstring& path);
// True when the file at path parses as a gun file: an object whose "Events" array holds at most one gun.
bool IsGunFile(const std::wstring& path);
// Copies the file's bytes; false when the source cannot be read or the target not written.
bool CopyGunFile(const std::wstring& source, const std::wstring& target);

}  // namespace recoil
