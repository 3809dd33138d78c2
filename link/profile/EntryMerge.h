#pragma once

#include <json/json.h>

// Three-way merge of a profile entry: every value that `edited` changed relative to `base` (compared member by
// member and element by element) is put into a copy of `stored`; everything else keeps the stored value. A
// member the base lacked and the edit wrote as 0 counts as unchanged: readers take a missing member as 0.
// Used when edits were made on a stand-in entry while the profile file could not be read, and the file
// reads again: the user's edits reach the file without replacing what it held.
Json::Value MergeEdits(const Json::Value& base, const Json::Value& edited, const Json::Value& stored);
