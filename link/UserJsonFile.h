// The one rule for every JSON file the user owns (settings, palette, styles, macro and gun files): a file that
// exists but cannot be read is left alone and nothing is written over it until it reads again; one that does
// not parse or has the wrong shape is kept aside as "<path>.damaged" and the user is told which file; every
// write is checked, and a failure is told, once per run of failures of that file.
#pragma once

#include <json/json.h>

#include <functional>
#include <string>

enum class UserFileState {
    Ok,         // read, and of the wanted shape
    Missing,    // not there: a write creates it
    KeptAside,  // did not parse or had the wrong shape; its bytes now sit in a ".damaged" copy (user told)
    LeftAlone,  // exists but cannot be read, or is damaged and could not be moved aside: never written over
};

// Whether a document has the shape its kind needs; the plain default is "an object".
using JsonShape = std::function<bool(const Json::Value&)>;
bool IsJsonObject(const Json::Value& value);

struct UserJsonDocument {
    Json::Value value;  // the document when state is Ok, else null
    UserFileState state = UserFileState::Missing;
    // A write may replace the file: it read, it is absent, or its old bytes are safe in a kept-aside copy.
    bool Writable() const { return state != UserFileState::LeftAlone; }
};

// Reads path under the rule (a damaged file is kept aside and told here). Never throws. A file left alone is
// not told: a reader that goes on to write (UpdateUserJsonFile) tells the refused save instead.
UserJsonDocument ReadUserJsonFile(const wchar_t* path, const JsonShape& shape = IsJsonObject);

// ReadUserJsonFile for a reader that uses the content (shows it, or puts defaults in its place): a file left
// alone is told as well. It joins the file's run of failures, so a save refused next is not told again.
UserJsonDocument ReadUserJsonFileAndTell(const wchar_t* path, const JsonShape& shape = IsJsonObject);

// Replaces the whole file with value: refused when the file exists and cannot be read; a damaged one is kept
// aside first. False when nothing was written, and the user is told.
bool WriteUserJsonFile(const wchar_t* path, const Json::Value& value, const JsonShape& shape = IsJsonObject);

// Reads the file, lets edit change the document (an empty object for a missing or kept-aside file) and writes
// it back, so the file's other members stay. False when nothing was written, and the user is told.
bool UpdateUserJsonFile(const wchar_t* path, const std::function<void(Json::Value&)>& edit,
                        const JsonShape& shape = IsJsonObject);

// For files of other formats, before a writer of its own changes them: Ok when the file reads, is within its
// kind's size limit and its bytes pass `content` (when given), Missing, LeftAlone when it exists but cannot be
// read; one too large or failing `content` is kept aside (KeptAside, the user told) or, when that fails,
// LeftAlone.
using ContentCheck = std::function<bool(const std::string& bytes)>;
UserFileState ProbeUserFile(const wchar_t* path, const ContentCheck& content = nullptr);

// For writers of other formats and for callers that refuse a save themselves: records the outcome of one
// save of path. A failure is told unless this file's last save failed too (one box per run of failures,
// not one at every edit); a success ends the run. Returns saved.
bool NoteUserFileSaved(const wchar_t* path, bool saved);
