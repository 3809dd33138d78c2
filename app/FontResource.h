// One private font loaded from a file beside the program; it stays added until Unload.
#pragma once

#include <windows.h>

class FontResource {
public:
    // Starts with the program folder (with a trailing backslash) as the path.
    FontResource();
    // Starts with folder as the path; folder must end with a backslash. Lets tests point at any folder.
    explicit FontResource(const wchar_t* folder);

    // Appends relativeName to the folder and adds the file as a private font. False when the path does not
    // fit in MAX_PATH characters, or the file cannot be opened or read, or the system refuses the font.
    bool Load(const wchar_t* relativeName);
    // Removes the added font; nothing when none was added.
    void Unload();

    bool IsLoaded() const { return font_ != nullptr; }
    const wchar_t* Path() const { return path_; }

private:
    wchar_t path_[MAX_PATH] = {};
    HANDLE font_ = nullptr;
};
