/*
 * Keeps the device configuration, endpoint properties and call log as UTF-8 text files in one
 * folder. Every path is built through StoreFolder, which looks up the environment and tries to
 * create the folder on each call, so callers need no setup step. Reads go from raw bytes through
 * wide text to lines, and a file that cannot be opened counts as empty, which leaves the defaults
 * or an empty map. Endpoint writes replace the whole file, while log writes append.
 */
#include "ConfLibStore.h"

#include "osconflib/ConfLibStandIn.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <sstream>

namespace osconflib {

namespace {

std::wstring ReadTextFile(const std::wstring& path)
{
    // Sharing write and delete access keeps this handle from blocking a program that opens the
    // file for either meanwhile.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::wstring();
    std::string bytes;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(file);
    if (bytes.empty()) return std::wstring();
    // Decoding waits until all chunks are joined, since a multi-byte character may straddle a
    // 4096-byte boundary. With an explicit byte count, the returned length includes no terminator.
    const int length = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes, DWORD disposition)
{
    // OPEN_ALWAYS keeps existing content and, with append access alone, writes at the end;
    // CREATE_ALWAYS empties the file first.
    HANDLE file = CreateFileW(path.c_str(), disposition == OPEN_ALWAYS ? FILE_APPEND_DATA : GENERIC_WRITE,
                              FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

std::wstring EndpointPath(int list, int index)
{
    return StoreFolder() + L"endpoint-" + std::to_wstring(list) + L"-" + std::to_wstring(index) + L".txt";
}

std::vector<std::wstring> Lines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::wistringstream in(text);
    std::wstring line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::wstring StoreFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(kStoreVariable, buffer, MAX_PATH);
    std::wstring folder;
    // Zero means unset or empty. A value that does not fit returns the size it needs, at least
    // MAX_PATH, so the buffer is used only between those limits.
    if (length > 0 && length < MAX_PATH) {
        folder = buffer;
    } else {
        const DWORD local = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH);
        folder = local > 0 && local < MAX_PATH ? std::wstring(buffer) : std::wstring(L".");
        folder += L"\\osConfLib";
    }
    if (folder.back() != L'\\') folder += L'\\';
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

StandInConfig ReadConfig()
{
    StandInConfig config;
    config.features[1] = L"131072,0,0,0,0,0,0";
    config.features[0] = L"0,0,0,0,0,0,0";
    for (const std::wstring& line : Lines(ReadTextFile(StoreFolder() + kConfigFile))) {
        std::wistringstream words(line);
        std::wstring key;
        if (!(words >> key) || key[0] == L'#') continue;
        if (key == L"device") {
            int list = -1;
            DeviceEntry entry;
            // The stream is tested before the range because a failed extraction sets list to 0,
            // which would pass as valid. "device 1 2 1" appends {2, 1} to list 1; file order gives
            // the index.
            if (words >> list >> entry.type >> entry.state && (list == 0 || list == 1))
                config.lists[list].push_back(entry);
        } else if (key == L"feature") {
            int list = -1;
            std::wstring text;
            if (words >> list && (list == 0 || list == 1)) {
                // The rest of the line is kept whole, inner spaces included. With nothing after
                // the list number, an empty string replaces the default.
                words >> std::ws;
                std::getline(words, text);
                config.features[list] = text;
            }
        } else if (key == L"fail-read" || key == L"fail-write") {
            std::wstring name;
            if (words >> name) (key == L"fail-read" ? config.failedReads : config.failedWrites).push_back(name);
        } else if (key == L"init-fails") {
            config.initFails = true;
        } else if (key == L"no-monitor") {
            config.noMonitor = true;
        }
    }
    // The default devices appear only when both lists are empty; a single valid device line leaves
    // the other list as it is.
    if (config.lists[0].empty() && config.lists[1].empty()) {
        config.lists[0].push_back({1, 1});
        config.lists[1].push_back({2, 1});
    }
    return config;
}

PropertyMap ReadEndpoint(int list, int index)
{
    PropertyMap properties;
    for (const std::wstring& line : Lines(ReadTextFile(EndpointPath(list, index)))) {
        // Splits at the first equals sign, so "a=b=c" gives name "a" and value "b=c". A repeated
        // name keeps its last value.
        const size_t equals = line.find(L'=');
        if (equals != std::wstring::npos) properties[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return properties;
}

bool WriteEndpoint(int list, int index, const PropertyMap& properties)
{
    std::wstring text;
    // Nothing is escaped, so names must hold no equals sign or line break, and values no line
    // break, to read back unchanged.
    for (const auto& property : properties) text += property.first + L"=" + property.second + L"\n";
    // A reader in another process sees the old file or the new one, never half of one.
    const std::wstring path = EndpointPath(list, index);
    const std::wstring temporary = path + L".new";
    if (!WriteBytes(temporary, Utf8(text), CREATE_ALWAYS)) return false;
    return MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

void LogCall(const std::wstring& line) { WriteBytes(StoreFolder() + kCallLogFile, Utf8(line + L"\n"), OPEN_ALWAYS); }

}  // namespace osconflib
