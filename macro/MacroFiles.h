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
// A mouse movement's distance is one byte on the device.
constexpr int kMaxMoveDistance = 255;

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

// The shapes of the files: a macro list is an object whose "MacroInfo", when present, is an array of
// objects; a macro or gun file an object whose "Events", when present, is an array of at most maxEvents
// objects. Members of the wrong type inside an entry are read as empty; an entry that is no object is no list.
bool IsMacroListShape(const Json::Value& file);
bool IsEventFileShape(const Json::Value& file, size_t maxEvents);

// The macro list or a macro file as the editor reads it before showing or changing it. A file that exists but
// is not one (no JSON, larger than such a file may be, another shape) still holds the user's macros: it is kept
// aside, the user told which file and where, and the editor starts from nothing (KeptAside). NotRead: the file
// exists but could neither be read nor kept aside; the user was told, and nothing may be written over it.
enum class MacroFileRead { Ok, Missing, KeptAside, NotRead };
Json::Value ReadMacroList(const std::wstring& folder, MacroFileRead* read = nullptr);
Json::Value ReadMacroFile(const std::wstring& path, MacroFileRead* read = nullptr);

// A file as an upload reads it: never moved nor changed. Missing is no file (nothing to send); NotUsable a
// file that exists but cannot be read, does not parse, has another shape or, for event files, holds an
// event the device form cannot carry.
enum class StoredFile { Ok, Missing, NotUsable };
StoredFile ReadStoredMacroList(const std::wstring& path, Json::Value& list);
// events: the file's "Events" array (empty without one, or when the file is missing).
StoredFile ReadStoredEvents(const std::wstring& path, size_t maxEvents, Json::Value& events);

// Copies a macro file as text: every line ends with CR LF in the copy, and the target is replaced only
// once the copy is whole. A source that is not a readable macro file (IsEventFileShape) is not copied.
// False, and the user told which file, when nothing was copied.
bool CopyMacroFile(const std::wstring& from, const std::wstring& to);

// Whether a macro file from outside can be taken in: a readable JSON object whose "Events", when present,
// is an array of at most kMaxMacroEvents events each in the device form (IsMacroEventInFormat).
struct ImportCheck {
    enum Result { Importable, NotUsable, TooLong, EventOutOfFormat };
    Result result = NotUsable;
    std::wstring event;  // EventOutOfFormat: the first such event, "#<position from 1> <its JSON>"
};
ImportCheck CheckImportedMacroFile(const std::wstring& path);

}  // namespace macro_files
