// The image in which a mouse receives its four recoil sequences: the macro image layout with one entry per
// gun, entry g from "ShootData_<g>.Shoot" of the user's folder. A gun gives at most the events of its thirty
// bullets, so the image always fits the mouse's recoil area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest image four full guns make; the mouse's recoil area holds at least this.
extern const size_t kRecoilImageCapacity;

// Empty when it cannot be built (no memory, or longer than the capacity), and when a gun file exists but cannot
// be used (not readable, not parsed, another shape, an event out of the device form): unusable then names it.
// A missing gun file is an empty sequence.
std::vector<uint8_t> BuildRecoilUploadImage(const std::wstring& userFolder, std::wstring* unusable = nullptr);
