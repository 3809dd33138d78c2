// Who hears that a profile edit could not reach its file. The store only knows the interface; the main window
// installs one that shows the program's message box, so the user is told instead of losing edits unseen.
#pragma once

#include <string>

class IProfileSaveNotifier {
public:
    virtual ~IProfileSaveNotifier() = default;
    // path: the profile file that could not be written. Called on the UI thread.
    virtual void ProfileCannotBeSaved(const std::wstring& path) = 0;
    // A user file that could not be read was renamed to keptAs and starts afresh. Called on the UI thread.
    virtual void DamagedFileKeptAside(const std::wstring& path, const std::wstring& keptAs) {}
    // A change to a user file other than a profile (settings, palette, styles, macros) was not stored: the file
    // could not be read or written and was left as it was. Called on the UI thread.
    virtual void UserFileCannotBeSaved(const std::wstring& path) {}
    // A device answered its information read with values no device has (no key slots, too many, no DPI
    // step): its pages cannot offer those settings. device: the name the user knows it by. UI thread.
    virtual void DeviceInfoUnreadable(const std::wstring& device) {}
    // A user file (macro list, macro, gun file, or a copy made by import or export) could not be written:
    // the action that wanted it stored changed nothing. Called on the UI thread, once per action.
    virtual void UserFileNotWritten(const std::wstring& path) {}
    // A user file that exists could not be read, or holds values no device takes: it was left as it is,
    // and nothing was saved over it or sent to a device from it. Called on the UI thread, once per action.
    virtual void UserFileNotUsable(const std::wstring& path) {}
    // No macro was uploaded: the key keyName plays a macro the device held before, which the page's profile
    // does not name, and an upload would change what it plays. Called on the UI thread, once per action.
    virtual void MacroUploadHeldByKey(const std::wstring& keyName) {}
};

// The process-wide notifier; null (the default) tells nobody.
void SetProfileSaveNotifier(IProfileSaveNotifier* notifier);
IProfileSaveNotifier* GetProfileSaveNotifier();

// Tells the process-wide notifier, when there is one, that a device's information block is unusable.
void TellDeviceInfoUnreadable(const std::wstring& device);
// Tell the process-wide notifier, when there is one, about a user file.
void TellUserFileNotWritten(const std::wstring& path);
void TellUserFileNotUsable(const std::wstring& path);
void TellMacroUploadHeldByKey(const std::wstring& keyName);
