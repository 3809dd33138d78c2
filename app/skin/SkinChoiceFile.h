// "main.ini" in the per-user data folder, section "SKINIMAGE": the background image the user chose in the skin
// frame (FLAGS 1 and IMAGE) or the default (FLAGS 0), read back when the program starts.
#pragma once

#include <string>

namespace skinchoice {

// Records the choice. The file is left alone when it exists but cannot be read; one larger than a
// settings file can be (the system's profile-file calls read the whole file, and a stray 60 MB file held the
// window for seconds) or one that is not INI text is kept aside first, and the user told. False, and the user
// told, when nothing was recorded.
bool Record(const std::wstring& iniPath, bool chosen, const wchar_t* image);

// The image recorded as the user's choice (FLAGS 1); empty for the default, a missing, unreadable or
// oversized file, or an image that is no longer there (skinFolder: where a skin-relative name is found).
std::wstring StoredImage(const std::wstring& iniPath, const std::wstring& skinFolder);

}  // namespace skinchoice
