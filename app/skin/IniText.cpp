#include "app/skin/IniText.h"

#include <cwctype>

namespace {

// The text as wide characters: UTF-16 after its byte-order mark, else one character per byte (the line shapes
// looked at here are ASCII in every code page). False when the bytes hold a zero character or odd UTF-16.
bool AsWideText(const std::string& bytes, std::wstring& text)
{
    text.clear();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2 != 0) return false;
        for (size_t i = 2; i < bytes.size(); i += 2)
            text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8);
    } else {
        const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
        for (size_t i = start; i < bytes.size(); ++i) text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    }
    return text.find(L'\0') == std::wstring::npos;
}

std::wstring Trimmed(const std::wstring& line)
{
    size_t first = 0;
    size_t last = line.size();
    while (first < last && std::iswspace(line[first])) ++first;
    while (last > first && std::iswspace(line[last - 1])) --last;
    return line.substr(first, last - first);
}

bool IsIniLine(const std::wstring& line)
{
    if (line.empty() || line[0] == L';' || line[0] == L'#') return true;
    if (line[0] == L'[') return line.back() == L']';
    const size_t equals = line.find(L'=');
    return equals != std::wstring::npos && equals > 0;
}

}  // namespace

bool IsIniText(const std::string& bytes)
{
    std::wstring text;
    if (!AsWideText(bytes, text)) return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        if (!IsIniLine(Trimmed(text.substr(start, end - start)))) return false;
        start = end + 1;
    }
    return true;
}
