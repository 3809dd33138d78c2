/*
 * Reads, checks and replaces the user's files, turning each outcome into a UserFileState that
 * decides whether a write may follow. Both JSON writers first go through ReadUserJsonFile, which
 * may move a damaged file aside, and write only when the result is Writable(). Their outcome then
 * passes through NoteUserFileSaved, which tells the user about the first failure of a run. The
 * runs live in one set of paths, shared by all threads and guarded by g_failedLock.
 */
#include "link/UserJsonFile.h"

#include "link/CriticalSection.h"
#include "link/JsonFile.h"
#include "link/profile/DamagedFile.h"
#include "link/profile/ProfileSaveNotice.h"

#include <windows.h>

#include <mutex>
#include <set>
#include <string>

namespace {

bool IsEmpty(const wchar_t* path)
{
    return path == nullptr || *path == L'\0';
}

// Files whose last save failed and was told.
CriticalSection g_failedLock;
// Built on first use. Call it only with g_failedLock held. Paths are compared character by
// character, so two spellings of one file count as two files.
std::set<std::wstring>& FailedFiles()
{
    static std::set<std::wstring> files;
    return files;
}

}  // namespace

bool IsJsonObject(const Json::Value& value)
{
    return value.isObject();
}

UserJsonDocument ReadUserJsonFile(const wchar_t* path, const JsonShape& shape)
{
    UserJsonDocument document;
    if (IsEmpty(path)) {
        document.state = UserFileState::LeftAlone;  // no folder to keep the file in
        return document;
    }
    JsonReadStatus status = JsonReadStatus::Ok;
    Json::Value value = ReadJsonFile(path, &status);
    switch (status) {
    case JsonReadStatus::Missing:
        document.state = UserFileState::Missing;
        return document;
    case JsonReadStatus::Unreadable:
        document.state = UserFileState::LeftAlone;
        return document;
    case JsonReadStatus::Ok:
        // An empty shape accepts any document that parses. One that fails its shape leaves the
        // switch and is treated like one that does not parse.
        if (!shape || shape(value)) {
            document.value = std::move(value);
            document.state = UserFileState::Ok;
            return document;
        }
        break;
    case JsonReadStatus::Invalid:
        break;
    }
    // If the damaged file could not be kept aside, its only copy is still at path, so the state
    // must forbid writing.
    document.state = KeepDamagedFileAsideAndTell(path) ? UserFileState::KeptAside : UserFileState::LeftAlone;
    return document;
}

UserFileState ProbeUserFile(const wchar_t* path, const ContentCheck& content)
{
    if (IsEmpty(path))
        return UserFileState::LeftAlone;
    // Full sharing lets the open succeed while another program holds the file open for writing,
    // provided that program shares it too.
    const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Only these two errors prove the file absent. Any other, such as denied access, means it
        // may exist and must not be replaced.
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? UserFileState::Missing
                                                                                : UserFileState::LeftAlone;
    }
    LARGE_INTEGER size = {};
    bool read = GetFileSizeEx(file, &size) != FALSE;
    const bool withinLimit = read && static_cast<unsigned long long>(size.QuadPart) <= UserFileByteLimit(path);
    bool passes = true;
    // A file over the limit is never loaded into memory; it goes straight to being kept aside.
    if (withinLimit && content) {
        std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
        DWORD done = 0;
        // An empty file counts as read without a call, and a short read counts as a failure, so
        // content only ever sees the whole file.
        read = bytes.empty() || (ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &done, nullptr) != FALSE &&
                                 done == bytes.size());
        passes = read && content(bytes);
    }
    CloseHandle(file);
    // Must come before the verdict on the content: a failed read also leaves passes false, and an
    // unreadable file would otherwise be kept aside as damaged.
    if (!read)
        return UserFileState::LeftAlone;
    if (withinLimit && passes)
        return UserFileState::Ok;
    return KeepDamagedFileAsideAndTell(path) ? UserFileState::KeptAside : UserFileState::LeftAlone;
}

namespace {

// True when path starts a run of failures; a success ends the run.
bool StartsRunOfFailures(const std::wstring& path, bool failed)
{
    std::lock_guard<CriticalSection> lock(g_failedLock);
    if (!failed) {
        FailedFiles().erase(path);
        return false;
    }
    // The insert reports true only for a path not yet in the set: the first failure gives true,
    // the second false, and after a success has erased the path the next gives true again.
    return FailedFiles().insert(path).second;
}

}  // namespace

UserJsonDocument ReadUserJsonFileAndTell(const wchar_t* path, const JsonShape& shape)
{
    UserJsonDocument document = ReadUserJsonFile(path, shape);
    // StartsRunOfFailures records the failure as it answers, so it stands last and runs only for a
    // file that was left alone and has a path.
    if (document.state == UserFileState::LeftAlone && !IsEmpty(path) && StartsRunOfFailures(path, true))
        TellUserFileNotUsable(path);
    return document;
}

bool NoteUserFileSaved(const wchar_t* path, bool saved)
{
    const std::wstring name = path != nullptr ? path : L"";
    // The lock is already released when the notifier is called. Without a notifier the run is
    // still recorded, so later failures in it stay untold.
    if (StartsRunOfFailures(name, !saved)) {
        if (IProfileSaveNotifier* notifier = GetProfileSaveNotifier())
            notifier->UserFileCannotBeSaved(name);
    }
    return saved;
}

bool WriteUserJsonFile(const wchar_t* path, const Json::Value& value, const JsonShape& shape)
{
    // Read only for its state and for keeping a damaged file aside; the old content is not used.
    if (!ReadUserJsonFile(path, shape).Writable())
        return NoteUserFileSaved(path, false);
    return NoteUserFileSaved(path, WriteJsonFile(path, value));
}

bool UpdateUserJsonFile(const wchar_t* path, const std::function<void(Json::Value&)>& edit, const JsonShape& shape)
{
    UserJsonDocument document = ReadUserJsonFile(path, shape);
    if (!document.Writable())
        return NoteUserFileSaved(path, false);
    // A missing or kept-aside file leaves a null value, so edit is given an empty object to add
    // members to.
    if (document.state != UserFileState::Ok)
        document.value = Json::Value(Json::objectValue);
    // Runs only once a write is allowed; a refused update returns above without calling edit.
    edit(document.value);
    return NoteUserFileSaved(path, WriteJsonFile(path, document.value));
}
