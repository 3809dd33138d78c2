/*
 * Builds two versions of the text in one pass, one with the value put in and one with the
 * place-holders left out, and picks one at the end by their count.
 */
#include "panels/PlaceholderText.h"

#include <cwchar>
#include <cwctype>

namespace {

// Length of the place-holder that starts at text[at] ('%'), 0 when none starts there.
size_t PlaceholderLength(const std::wstring& text, size_t at)
{
    // "%-5d" gives 4. In "50% off" a space follows the sign, which is no conversion letter, so the
    // result is 0 and the sign stays as text.
    size_t end = at + 1;
    while (end < text.size() && (std::iswdigit(text[end]) || text[end] == L'-' || text[end] == L'.')) ++end;
    while (end < text.size() && (text[end] == L'l' || text[end] == L'h')) ++end;
    if (end < text.size() && std::wcschr(L"sdiuSxX", text[end]) != nullptr) return end + 1 - at;
    return 0;
}

}  // namespace

std::wstring FillPlaceholder(const std::wstring& text, const std::wstring& value)
{
    std::wstring plain;
    std::wstring filled;
    int placeholders = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            plain += text[i];
            filled += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            plain += L'%';
            filled += L'%';
            ++i;
            continue;
        }
        const size_t length = PlaceholderLength(text, i);
        if (length == 0) {
            plain += L'%';
            filled += L'%';
            continue;
        }
        ++placeholders;
        filled += value;
        // The loop's own step adds the last one: for "%ls", length 3, i moves by 2 here.
        i += length - 1;
    }
    return placeholders == 1 ? filled : plain;
}
