// The byte image in which a keyboard or mouse receives its macros (and a mouse its recoil sequences): a
// header, an offset table and one entry of four-byte events per macro. Little-endian throughout.
#pragma once

#include "macro/MacroFiles.h"

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace macro_image {

constexpr uint16_t kSignature = 0x55AA;
constexpr size_t kSignatureOffset = 0;
constexpr size_t kLengthOffset = 2;
constexpr size_t kEntryCountOffset = 4;
constexpr size_t kHeaderSize = 16;  // bytes 6-15 reserved
constexpr size_t kOffsetSize = 2;   // one u16 per entry after the header
constexpr size_t kEntryHeaderSize = 4;  // u16 event count, 2 reserved bytes
constexpr size_t kEventSize = 4;
// Lengths and offsets are 16-bit fields.
constexpr size_t kMaxImageLength = 0xFFFF;

}  // namespace macro_image

// The "Events" array of a macro or recoil file (empty when the file is missing or has none). NotUsable, with
// events empty, for a file that exists but cannot be read, does not parse, has another shape, holds more than
// maxEvents events or an event out of the device form: nothing may be sent from it.
macro_files::StoredFile ReadMacroFileEvents(const std::wstring& path, Json::Value& events,
                                            size_t maxEvents = macro_files::kMaxMacroEvents);

// The page's "macro.config" for an upload: never moved or changed. NotUsable is told to the user.
macro_files::StoredFile ReadMacroListForUpload(const std::wstring& folder, Json::Value& config);

// The "Events" arrays of the macros at these positions of "macro.config"'s "MacroInfo", in order: each
// macro's "<Guid>.mac" in folder. A position, Guid or file that is missing gives an empty entry (a macro not
// yet saved). False when a listed file cannot be used: the user is told which, and nothing may be sent.
bool ReadListedMacroEvents(const std::wstring& folder, const Json::Value& config, const std::vector<int>& positions,
                           std::vector<Json::Value>& entries);

// The macro area of a device: byte 6 of its information block in units of 128 bytes.
size_t MacroAreaCapacity(const uint8_t* deviceInfo);

// Length of the image that holds these entries (each an "Events" array).
size_t MacroUploadImageLength(const std::vector<Json::Value>& entries);

// The image; empty when it would not fit the 16-bit length field or an event is out of the device form.
std::vector<uint8_t> BuildMacroUploadImage(const std::vector<Json::Value>& entries);
