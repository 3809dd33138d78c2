// The macro files of a device page's data folder: the list "macro.config" ({"MacroInfo": [{"MacroName",
// "Guid"}]}) and one "<Guid>.mac" per macro ({"MacroName", "Guid", "Events", "Version": 64}), and the
// event texts the action rows keep. No UI.
#pragma once

#include <json/json.h>

#include <cstddef>
#include <string>

namespace macro_files {

constexpr int kMacroListLimit = 50;
constexpr int kMacroFileVersion = 64;
constexpr int kMaxShownDelay = 65535;

// Events one macro may hold: as many as fit the largest macro area a device can report (255 x 128 bytes)
// beside the image header, one offset and the entry header; the 16-bit image fields hold that too.
constexpr size_t kMaxMacroEvents = (255 * 128 - 16 - 2 - 4) / 4;

std::wstring ListPath(const std::wstring& folder);
// The "<Guid>.mac" file of a macro; empty when the Guid is not a plain file name of the folder.
std::wstring MacroFilePath(const std::wstring& folder, const std::wstring& guid);

// The decimal number at the start of a delay (text or number); 0 when it has none.
long DelayNumber(const Json::Value& delay);
// The number at the start of text; 0 when it starts with no digit.
long LeadingNumber(const std::wstring& text);
// A stored delay as a row shows it: 65535 for 65535 and above and for negative values, 1 for 0.
int ShownDelay(long stored);

// An event as the styled JSON text an action row keeps, and back (null when the text does not parse).
std::wstring EventText(const Json::Value& event);
Json::Value ParseEventText(const std::wstring& text);

// The macro list or a macro file as the editor reads it before showing or changing it. A file that exists but
// is not one (no JSON, larger than such a file may be, another shape) still holds the user's macros: it is kept
// aside, the user told which file and where, and the editor starts from nothing. writable turns false when a
// file could neither be read nor kept aside; nothing may then be written over it.
Json::Value ReadMacroList(const std::wstring& folder, bool* writable = nullptr);
Json::Value ReadMacroFile(const std::wstring& path, bool* writable = nullptr);

// Copies a macro file as text: every line ends with CR LF in the copy. A source that cannot be opened
// gives an empty copy. False when the copy cannot be written.
bool CopyMacroFile(const std::wstring& from, const std::wstring& to);

// Whether a macro file from outside can be taken in: its "Events", when present, must be an array of
// objects no longer than kMaxMacroEvents. A file that does not parse has no events and is accepted.
bool IsImportableMacroFile(const std::wstring& path);

}  // namespace macro_files
