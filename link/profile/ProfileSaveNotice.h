// Who hears that a profile edit could not reach its file. The store only knows the interface; the main window
// installs one that shows the program's message box, so the user is told instead of losing edits unseen.
#pragma once

#include <string>

class IProfileSaveNotifier {
public:
    virtual ~IProfileSaveNotifier() = default;
    // path: the profile file that could not be written. Called on the UI thread.
    virtual void ProfileCannotBeSaved(const std::wstring& path) = 0;
};

// The process-wide notifier; null (the default) tells nobody.
void SetProfileSaveNotifier(IProfileSaveNotifier* notifier);
IProfileSaveNotifier* GetProfileSaveNotifier();
