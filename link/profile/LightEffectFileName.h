#pragma once

#include <string>

// The ".light" file that a light-configuration descriptor names by its "Guid".
// The Guid comes from a file and is accepted only as a plain file name: no
// folder parts, drive, stream, wildcard, control character, reserved device
// name or trailing dot or space. The file is looked up in folder (the page's
// own data folder, ending in a separator). Empty when the name is refused or
// folder is empty.
std::wstring ResolveLightEffectFile(const std::wstring& folder, const std::wstring& guid);

// The same rule for any file that another file names by a plain name: folder + name + extension.
std::wstring ResolveNamedFile(const std::wstring& folder, const std::wstring& name, const std::wstring& extension);

// The folder part of path including its last separator; empty when none.
std::wstring FolderOfPath(const std::wstring& path);
