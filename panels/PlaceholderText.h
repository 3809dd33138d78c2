#pragma once

#include <string>

// Text from a language file is data, never a printf format: its one place-holder ("%s", "%d", "%ls" and
// the like) is replaced by value as plain text. A text with no place-holder or with several is returned
// without the value; "%%" stands for a single "%".
std::wstring FillPlaceholder(const std::wstring& text, const std::wstring& value);
