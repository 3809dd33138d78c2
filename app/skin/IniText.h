// Whether a file's bytes are a Windows profile (INI) text: the system's profile calls rewrite the whole file
// line by line, so anything else in it would come out changed.
#pragma once

#include <string>

// True for ANSI or UTF-8 text (a byte-order mark allowed) or UTF-16 text with its byte-order mark, holding no
// zero character, whose every line is blank, a comment (";" or "#"), a "[section]" or a "key=value" line.
bool IsIniText(const std::string& bytes);
