#pragma once

#include "link/profile/AudioLightInfo.h"
#include "link/profile/KeyAssignmentEntry.h"
#include "link/profile/KeyLightState.h"
#include "link/profile/LightEffectStep.h"
#include "link/profile/LightInfo.h"

#include <json/json.h>

#include <string>
#include <vector>

// One device page's profile store: the current profile entry (element
// [entry index] of the profile file's "Device" array), a second entry for
// editing another profile of the same device, and the light configuration.
// Getters convert sections to the records that panels and pages exchange;
// setters change only the entry in memory, and the page saves the whole file
// after each change with SaveProfile. UI thread only; no locks.
//
// Files are never lost: a profile file is created from the default profile
// only when it does not exist; one that exists but does not parse is renamed
// aside before a fresh one is written; one that cannot be read at all is
// never written over. While a file cannot be read, the default entry stands
// in; each save tries the file again and, once it reads, puts the edits made
// meanwhile onto the file's own entry. A write that fails is told to the
// process's IProfileSaveNotifier once per run of failures.
class CBasicProfiledata {
public:
    CBasicProfiledata();
    virtual ~CBasicProfiledata();
    CBasicProfiledata(const CBasicProfiledata&) = delete;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

    // Paths: empty profile and default paths are ignored.
    void SetProfilePath(const wchar_t* path);
    std::wstring GetProfilePath() const;
    void SetDefaultProfilePath(const wchar_t* path);
    void SetLightConfigPath(const wchar_t* path);
    std::wstring GetLightConfigPath() const;
    // The element of "Device" that the store reads and writes (0-15).
    void SetProfileIndex(int index);

    // Loads the entry of the file at path as the current (second) entry and
    // returns a copy. A file without that entry gets the default profile's
    // entry, written back at once.
    Json::Value LoadProfile(const wchar_t* path);
    Json::Value LoadOtherProfile(const wchar_t* path);
    // True when the last LoadProfile found no entry of its own in the file (missing, unreadable or damaged)
    // and the default profile's entry took its place: nothing of the current entry is the user's.
    bool CurrentEntryFromDefault() const { return m_current.fromDefault; }
    // The current entry as it stands in memory, edits included: a page tells by it whether bounding what it
    // read changed anything to save.
    const Json::Value& CurrentEntryValue() const { return m_current.entry; }

    // Writes. False when nothing was written: no path, a relative path, a
    // file that could not be read (its content is unknown, so it is left
    // alone) or could not be replaced.
    virtual bool SaveProfile();
    virtual bool WriteProfileEntry(const Json::Value& entry, const wchar_t* path);
    virtual bool SaveOtherProfile(const wchar_t* path);

    // Sections of the current entry. A missing section reads as zeros or an
    // empty list; the first setter creates it. Each result is also cached.
    LightInfo GetLightInfo();
    void SetLightInfo(const LightInfo& info);
    AudioLightInfo GetAudioLightInfo();
    void SetAudioLightInfo(const AudioLightInfo& info);
    std::vector<KeyLightState> GetLightList();

    // Reads and keeps the light-configuration file (null when it gives no value).
    Json::Value LoadLightConfig(const wchar_t* path);
    // The steps of the custom effect that the light configuration names for
    // the cached LightInfo's mode; empty when there is none. The effect file
    // is "<Guid>.light" in the light configuration's own folder.
    std::vector<LightEffectStep> GetCustomLightEffect();

    std::vector<KeyAssignmentEntry> GetKeyList();
    std::vector<KeyAssignmentEntry> GetOtherKeyList();
    // Writes each key's "Assignment"; "DefaultAssignment" stays as it is.
    void SetKeyList(const std::vector<KeyAssignmentEntry>& keys);
    void SetOtherKeyList(const std::vector<KeyAssignmentEntry>& keys);

protected:
    // The current entry, for the family sections of the subclasses.
    Json::Value& CurrentEntry() { return m_current.entry; }

private:
    // An entry with what it came from: standIn while it replaces a file that
    // could not be read, with the entry the edits started from.
    struct LoadedEntry {
        Json::Value entry;
        Json::Value standInBase;
        bool standIn = false;
        bool fromDefault = false;  // the file gave no entry of its own
    };

    Json::Value LoadEntry(const wchar_t* path, LoadedEntry& loaded);
    bool SaveEntry(LoadedEntry& loaded, const wchar_t* path);
    Json::Value ReadDefaultEntry() const;
    // Returns saved; tells the notifier of the first failure after a success.
    bool NoteSave(bool saved, const wchar_t* path);

    std::wstring m_profilePath;
    std::wstring m_defaultProfilePath;
    LightInfo m_lightInfo{};
    AudioLightInfo m_audioLightInfo{};
    std::vector<KeyLightState> m_lightList;
    LoadedEntry m_current;
    LoadedEntry m_other;
    Json::Value m_lightConfig;
    std::wstring m_lightConfigPath;
    std::wstring m_lightConfigFolder;  // folder of the file LoadLightConfig read
    std::vector<LightEffectStep> m_customEffect;
    std::vector<KeyAssignmentEntry> m_keyList;
    std::vector<KeyAssignmentEntry> m_otherKeyList;
    int m_entryIndex = 0;
    bool m_saveFailureTold = false;
};
