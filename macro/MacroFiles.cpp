/*
 * Reads, checks and copies the JSON files that hold macros, and converts events and delays between
 * stored and shown forms. The editor's reads go through ReadKeepingDamagedAside, which may set a
 * damaged file aside, while the ReadStored functions and the import check only read and report.
 * Parsed content is handed out only after its shape has been tested; on failure the caller gets a
 * null value or an empty array. No state is kept between calls.
 */
#include "macro/MacroFiles.h"

#include "link/AtomicFile.h"
#include "link/JsonFile.h"
#include "link/JsonValueAccess.h"
#include "link/MacroEventBytes.h"
#include "link/TextConvert.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/LightEffectFileName.h"
#include "link/profile/ProfileSaveNotice.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace macro_files {

// The folder has to end with a separator, because none is added here.
std::wstring ListPath(const std::wstring& folder) { return folder + L"macro.config"; }

std::wstring MacroFilePath(const std::wstring& folder, const std::wstring& guid)
{
    return ResolveNamedFile(folder, guid, L".mac");
}

long DelayNumber(const Json::Value& delay) { return std::atol(JsonToText(delay).c_str()); }

// Digits after the eighth significant one are dropped, so the result stays below 100000000 and
// cannot overflow a 32-bit long: "123456789" gives 12345678. A sign or a leading space ends the
// scan at once, so "-5" gives 0.
long LeadingNumber(const std::wstring& text)
{
    long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') break;
        if (value < 10000000) value = value * 10 + (c - L'0');
    }
    return value;
}

int ShownDelay(long stored)
{
    if (stored >= kMaxShownDelay || stored < 0) return kMaxShownDelay;
    return stored == 0 ? 1 : static_cast<int>(stored);
}

std::wstring EventText(const Json::Value& event)
{
    Json::StyledWriter writer;
    return Utf8ToDuiString(writer.write(event));
}

// A failed parse returns a fresh null value, not whatever the reader had filled in by then, so
// callers can rely on isObject() alone.
Json::Value ParseEventText(const std::wstring& text)
{
    Json::Value event;
    Json::Reader reader;
    if (!reader.parse(WideToUtf8(text), event, false)) return Json::Value();
    return event;
}

bool IsMacroListShape(const Json::Value& file)
{
    // This test comes first because JsonCpp allows access by member name only on objects and null
    // values.
    if (!file.isObject()) return false;
    const Json::Value& entries = file["MacroInfo"];
    if (entries.isNull()) return true;
    if (!entries.isArray()) return false;
    for (const Json::Value& entry : entries)
        if (!entry.isObject()) return false;
    return true;
}

bool IsEventFileShape(const Json::Value& file, size_t maxEvents)
{
    if (!file.isObject()) return false;
    const Json::Value& events = file["Events"];
    if (events.isNull()) return true;
    if (!events.isArray() || events.size() > maxEvents) return false;
    for (const Json::Value& event : events)
        if (!event.isObject()) return false;
    return true;
}

namespace {

// A file that parses but fails shapeOk is treated like one that does not parse: it is set aside.
// An unreadable file skips that attempt and goes straight to NotRead. The value is cleared before
// each failing return, so no caller can work on content of the wrong shape.
MacroFileRead ReadKeepingDamagedAside(const std::wstring& path, bool (*shapeOk)(const Json::Value&), Json::Value& file)
{
    JsonReadStatus status = JsonReadStatus::Ok;
    file = ReadJsonFile(path.c_str(), &status);
    if (status == JsonReadStatus::Ok && shapeOk(file)) return MacroFileRead::Ok;
    file = Json::Value();
    if (status == JsonReadStatus::Missing) return MacroFileRead::Missing;
    if (status != JsonReadStatus::Unreadable && KeepDamagedFileAsideAndTell(path.c_str())) return MacroFileRead::KeptAside;
    TellUserFileNotUsable(path);
    return MacroFileRead::NotRead;
}

// More actions than any device's macro area holds: no macro this program wrote, and far too many rows.
bool IsMacroFileShape(const Json::Value& file) { return IsEventFileShape(file, kMaxMacroEvents); }

}  // namespace

Json::Value ReadMacroList(const std::wstring& folder, MacroFileRead* read)
{
    Json::Value file;
    const MacroFileRead result = ReadKeepingDamagedAside(ListPath(folder), IsMacroListShape, file);
    if (read != nullptr) *read = result;
    return file;
}

Json::Value ReadMacroFile(const std::wstring& path, MacroFileRead* read)
{
    Json::Value file;
    // An empty path gives NotRead without touching the disk or telling the user.
    const MacroFileRead result = path.empty() ? MacroFileRead::NotRead : ReadKeepingDamagedAside(path, IsMacroFileShape, file);
    if (read != nullptr) *read = result;
    return file;
}

StoredFile ReadStoredMacroList(const std::wstring& path, Json::Value& list)
{
    JsonReadStatus status = JsonReadStatus::Ok;
    list = ReadJsonFile(path.c_str(), &status);
    if (status == JsonReadStatus::Missing) return StoredFile::Missing;
    if (status != JsonReadStatus::Ok || !IsMacroListShape(list)) {
        list = Json::Value();
        return StoredFile::NotUsable;
    }
    return StoredFile::Ok;
}

StoredFile ReadStoredEvents(const std::wstring& path, size_t maxEvents, Json::Value& events)
{
    // Set before anything can fail, so each early return leaves an empty array and never the
    // caller's old events.
    events = Json::Value(Json::arrayValue);
    JsonReadStatus status = JsonReadStatus::Ok;
    const Json::Value file = ReadJsonFile(path.c_str(), &status);
    if (status == JsonReadStatus::Missing) return StoredFile::Missing;
    if (status != JsonReadStatus::Ok || !IsEventFileShape(file, maxEvents)) return StoredFile::NotUsable;
    if (!file["Events"].isArray()) return StoredFile::Ok;
    for (const Json::Value& event : file["Events"])
        if (!IsMacroEventInFormat(event)) return StoredFile::NotUsable;
    events = file["Events"];
    return StoredFile::Ok;
}

// The shape is tested here but not the format of the single events, so an import has to pass
// CheckImportedMacroFile first.
bool CopyMacroFile(const std::wstring& from, const std::wstring& to)
{
    // Only a file that reads whole is copied: a locked or damaged source would otherwise give a broken copy.
    JsonReadStatus status = JsonReadStatus::Ok;
    const Json::Value source = ReadJsonFile(from.c_str(), &status);
    const bool usable = status == JsonReadStatus::Ok && IsMacroFileShape(source);
    const std::string text = usable ? ReadFileText(from.c_str()) : std::string();
    // Also catches a second read that returns nothing after the first one parsed.
    if (text.empty()) {
        TellUserFileNotUsable(from);
        return false;
    }
    std::string copy;
    copy.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF stays as it is; a bare LF gets its CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // The CR of a CR LF pair was skipped above and is put back here, so "a\r\nb\n" becomes
        // "a\r\nb\r\n". A CR without a following LF is copied unchanged.
        if (text[i] == '\n') copy.push_back('\r');
        copy.push_back(text[i]);
    }
    if (ReplaceFileContents(to.c_str(), copy)) return true;
    TellUserFileNotWritten(to);
    return false;
}

// The result starts as NotUsable, so the plain early returns report that.
ImportCheck CheckImportedMacroFile(const std::wstring& path)
{
    ImportCheck check;
    JsonReadStatus status = JsonReadStatus::Ok;
    const Json::Value file = ReadJsonFile(path.c_str(), &status);
    if (status != JsonReadStatus::Ok || !file.isObject()) return check;
    const Json::Value& events = file["Events"];
    if (events.isNull()) {
        check.result = ImportCheck::Importable;
        return check;
    }
    if (!events.isArray()) return check;
    // The limit works out at 8154 events: 8154 pass, 8155 are too long.
    if (events.size() > kMaxMacroEvents) {
        check.result = ImportCheck::TooLong;
        return check;
    }
    for (Json::ArrayIndex i = 0; i < events.size(); ++i) {
        if (IsMacroEventInFormat(events[i])) continue;
        Json::FastWriter writer;
        std::string text = writer.write(events[i]);
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // 117 bytes and three dots keep the text at 120.
        if (text.size() > 120) text = text.substr(0, 117) + "...";
        check.result = ImportCheck::EventOutOfFormat;
        check.event = L"#" + std::to_wstring(i + 1) + L" " + Utf8ToDuiString(text);
        return check;
    }
    check.result = ImportCheck::Importable;
    return check;
}

}  // namespace macro_files
