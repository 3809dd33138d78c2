/*
 * Answers, before a change or an import, whether profile files can be read and replaced.
 * FirstListedProfileThatCannotChange combines the checks: it reads the device's list, then tests
 * each listed file in order and stops at the first obstacle.
 */
#include "panels/ProfileFileChecks.h"

#include "link/JsonFile.h"
#include "link/profile/ProfileJson.h"
#include "panels/ProfileListFile.h"

#include <windows.h>

namespace profile_checks {

namespace {

// True when the file is missing, or another program lets it be written and replaced.
bool CanBeReplaced(const std::wstring& path)
{
    // Asks for the rights a rewrite needs and closes again without changing anything, as
    // OPEN_EXISTING neither creates nor empties a file. Sharing is fully open, so only the file's
    // own access rules or another program's handle make it fail.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    CloseHandle(file);
    return true;
}

}  // namespace

bool CannotBeRead(const std::wstring& path)
{
    JsonReadStatus status = JsonReadStatus::Ok;
    ReadJsonFile(path.c_str(), &status);
    return status == JsonReadStatus::Unreadable;
}

bool TooLargeToRead(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    // A file whose attributes cannot be had, such as a missing one, is not called too large.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
    const unsigned long long size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return size > UserFileByteLimit(path.c_str());
}

bool ReadWholeProfile(const std::wstring& path, Json::Value* document)
{
    JsonReadStatus status = JsonReadStatus::Ok;
    Json::Value read = ReadJsonFile(path.c_str(), &status);
    // Worked out before the document is moved to the caller, since the move empties it.
    const bool whole = status == JsonReadStatus::Ok && read.isObject() &&
                       profile_json::Member(read, "Device").isArray() &&
                       profile_json::Element(profile_json::Member(read, "Device"), 0).isObject();
    if (document != nullptr) *document = std::move(read);
    return whole;
}

Obstacle FirstListedProfileThatCannotChange(const std::wstring& folder)
{
    if (folder.empty()) return {};  // no folder, no list: no profile to change
    const std::wstring listPath = folder + L"ProfileList.ini";
    const profile_list::ListRead list = profile_list::ReadProfileList(listPath);
    if (list.state == profile_list::ListState::Unreadable || list.state == profile_list::ListState::Damaged)
        return {L"profile_list_unreadable_text", listPath};
    // A missing list has no entries, so the loop does not run and no obstacle is returned.
    for (int i = 0; i < profile_list::EntryCount(list.document); ++i) {
        const std::wstring path = profile_list::ProfileFilePath(folder, profile_list::EntryUuid(list.document, i));
        if (path.empty()) continue;
        // Readability is tested first, so a file that fails both tests is reported as unreadable.
        if (CannotBeRead(path)) return {L"profile_file_unreadable_text", path};
        if (!CanBeReplaced(path)) return {L"profile_file_not_written_text", path};
    }
    return {};
}

}  // namespace profile_checks
