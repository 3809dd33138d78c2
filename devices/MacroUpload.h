// The part of a macro upload that keyboard and mouse share once the device's macro area is known: the listed
// macros' events packed into one image and handed to the device.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// macroNumbers are positions of "macro.config" (config, read from folder); write sends the image and is true
// when the device took it. Returns 0 when uploaded; kRefusedUnusableFile when a listed macro file cannot be used
// (the user is told); n > 0 when the image is that many four-byte units longer than capacity (nothing is sent);
// -1 when no image could be built or the write failed.
int UploadListedMacros(const std::wstring& folder, const Json::Value& config, const std::vector<int>& macroNumbers,
                       size_t capacity, const std::function<bool(const std::vector<uint8_t>&)>& write);
