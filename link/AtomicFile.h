#pragma once

#include <string>

// Replaces the file at path with bytes so that a failed or interrupted write
// never leaves it empty or partial: the bytes go to "<path>.tmp" in the same
// folder, are flushed, and the temporary file then replaces the target. On
// any failure the old file stays as it was, the temporary file is removed
// (or, when even that fails, by the next write), and false is returned.
// A relative path is refused: a user file never lands in whatever folder is
// current.
bool ReplaceFileContents(const wchar_t* path, const std::string& bytes);
