#include "macro/MacroFiles.h"

#include "link/JsonFile.h"
#include "link/JsonValueAccess.h"
#include "link/TextConvert.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/LightEffectFileName.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace macro_files {

std::wstring ListPath(const std::wstring& folder) { return folder + L"macro.config"; }

std::wstring MacroFilePath(const std::wstring& folder, const std::wstring& guid)
{
    return ResolveNamedFile(folder, guid, L".mac");
}

long DelayNumber(const Json::Value& delay) { return std::atol(JsonToText(delay).c_str()); }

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

Json::Value ParseEventText(const std::wstring& text)
{
    Json::Value event;
    Json::Reader reader;
    if (!reader.parse(WideToUtf8(text), event, false)) return Json::Value();
    return event;
}

namespace {

// A macro list names its macros in an array "MacroInfo"; a macro file keeps its actions in an array "Events"
// of at most maxEntries.
Json::Value ReadKeepingDamagedAside(const std::wstring& path, const char* arrayMember, size_t maxEntries,
                                    bool* writable)
{
    if (writable != nullptr) *writable = true;
    JsonReadStatus status = JsonReadStatus::Ok;
    Json::Value file = ReadJsonFile(path.c_str(), &status);
    const Json::Value& entries = file.isObject() ? file[arrayMember] : Json::Value::nullSingleton();
    const bool wrongShape = status == JsonReadStatus::Ok &&
                            (!file.isObject() || (!entries.isNull() && !entries.isArray()) || entries.size() > maxEntries);
    if (status == JsonReadStatus::Invalid || wrongShape) {
        if (!KeepDamagedFileAsideAndTell(path.c_str()) && writable != nullptr) *writable = false;
        return Json::Value();
    }
    if (status == JsonReadStatus::Unreadable && writable != nullptr) *writable = false;
    return file;
}

}  // namespace

Json::Value ReadMacroList(const std::wstring& folder, bool* writable)
{
    return ReadKeepingDamagedAside(ListPath(folder), "MacroInfo", SIZE_MAX, writable);
}

Json::Value ReadMacroFile(const std::wstring& path, bool* writable)
{
    if (path.empty()) {
        if (writable != nullptr) *writable = false;
        return Json::Value();
    }
    // More actions than any device's macro area holds: no macro this program wrote, and far too many rows.
    return ReadKeepingDamagedAside(path, "Events", kMaxMacroEvents, writable);
}

bool CopyMacroFile(const std::wstring& from, const std::wstring& to)
{
    std::vector<char> text;
    if (FILE* source = _wfopen(from.c_str(), L"rb")) {
        char buffer[4096];
        size_t read;
        while ((read = std::fread(buffer, 1, sizeof(buffer), source)) > 0) text.insert(text.end(), buffer, buffer + read);
        std::fclose(source);
    }
    FILE* target = _wfopen(to.c_str(), L"wb");
    if (target == nullptr) return false;
    std::vector<char> copy;
    copy.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF stays as it is; a bare LF gets its CR.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n') copy.push_back('\r');
        copy.push_back(text[i]);
    }
    const bool written = std::fwrite(copy.data(), 1, copy.size(), target) == copy.size();
    return std::fclose(target) == 0 && written;
}

bool IsImportableMacroFile(const std::wstring& path)
{
    const Json::Value file = ReadJsonFile(path.c_str());
    if (!file.isObject() || !file.isMember("Events")) return true;
    const Json::Value& events = file["Events"];
    if (!events.isArray() || events.size() > kMaxMacroEvents) return false;
    for (const Json::Value& event : events)
        if (!event.isObject()) return false;
    return true;
}

}  // namespace macro_files
