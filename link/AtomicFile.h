#pragma once

#include <string>

// Replaces the file at path with bytes so that a failed or interrupted write
// never leaves it empty or partial: the bytes go to "<path>.tmp" in the same
// folder, are flushed, and the temporary file then replaces the target. On
// any failure the old file stays as it was and false is returned.
bool ReplaceFileContents(const wchar_t* path, const std::string& bytes);
