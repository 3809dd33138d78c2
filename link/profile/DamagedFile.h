#pragma once

// A file that exists but cannot be parsed still holds the user's data: before
// a fresh file takes its place, the damaged one is renamed to
// "<path>.damaged" (or "<path>.damaged-2", "-3", ... when that name is taken)
// in the same folder. False, and nothing renamed, when no name was free or the
// rename failed; the caller must then leave the file alone.
bool KeepDamagedFileAside(const wchar_t* path);

// KeepDamagedFileAside, and the program's notifier tells the user which file was kept aside and where.
bool KeepDamagedFileAsideAndTell(const wchar_t* path);
