#include "link/JsonEscape.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr UINT kChineseCodePage = 936;

// Punctuation that the rule converts to code page 936, sorted.
constexpr uint16_t kCjkPunctuation[] = {
    0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2026, 0x3001, 0x3002, 0x3008,
    0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F, 0x3010, 0x3011, 0x3014,
    0x3015, 0xFF01, 0xFF08, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,
};

// Each value accepted here lies below 0x10000, which lets ToChineseCodePage narrow it to a single
// wchar_t. The binary search relies on the table staying sorted, so a new entry must go in at its
// place.
bool UsesChineseCodePage(uint32_t cp)
{
    if ((cp >= 0x4E00 && cp <= 0x9FA5) || (cp >= 0xF900 && cp <= 0xFA2D))
        return true;
    return std::binary_search(std::begin(kCjkPunctuation), std::end(kCjkPunctuation), cp);
}

std::string ToChineseCodePage(uint32_t cp)
{
    const wchar_t wide = static_cast<wchar_t>(cp);
    char bytes[5] = {};
    BOOL usedDefault = FALSE;
    // usedDefault reports that the code page lacks the character; the result is then dropped
    // instead of passing on a substitute. At most two of the five zeroed bytes are written, so the
    // text stays terminated.
    const int written = WideCharToMultiByte(kChineseCodePage, 0, &wide, 1, bytes, 2, nullptr, &usedDefault);
    if (written <= 0 || usedDefault)
        return std::string();
    return std::string(bytes);  // up to the first zero byte
}

// U+00E9, for example, takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3 A9.
std::string ToUtf8(uint32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of "\uXXXX" at text[pos] (pos at the backslash), or -1.
long EscapeAt(const std::string& text, size_t pos)
{
    // The length test comes first so that the reads after it, including the four digits, stay
    // inside the text.
    if (pos + 6 > text.size() || text[pos] != '\\' || text[pos + 1] != 'u')
        return -1;
    long unit = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return -1;
        unit = (unit << 4) | digit;
    }
    return unit;
}

// Appends bytes to JSON string text so that the reader decodes them to
// exactly these bytes: code page 936 trail bytes include the backslash.
void AppendStringBytes(std::string& out, const std::string& bytes)
{
    for (const char b : bytes) {
        // Without the added backslash, a trail byte equal to a quote or backslash would end the
        // string or start an escape.
        if (b == '\\' || b == '"') {
            out += '\\';
            out += b;
        } else if (static_cast<unsigned char>(b) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(b)));
            out += escape;
        } else {
            out += b;
        }
    }
}

}  // namespace

std::string EscapeCodePointToBytes(uint32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        return std::string();
    if (UsesChineseCodePage(codePoint))
        return ToChineseCodePage(codePoint);
    return ToUtf8(codePoint);
}

std::string ApplyEscapeRule(const std::string& json)
{
    enum class State { Outside, InString, LineComment, BlockComment };
    State state = State::Outside;
    std::string out;
    out.reserve(json.size());

    for (size_t i = 0; i < json.size();) {
        const char c = json[i];
        const char next = i + 1 < json.size() ? json[i + 1] : '\0';
        switch (state) {
        case State::Outside:
            if (c == '"')
                state = State::InString;
            else if (c == '/' && next == '/')
                state = State::LineComment;
            else if (c == '/' && next == '*') {
                out += "/*";
                i += 2;
                state = State::BlockComment;
                continue;
            }
            break;
        case State::LineComment:
            if (c == '\n' || c == '\r')
                state = State::Outside;
            break;
        case State::BlockComment:
            if (c == '*' && next == '/') {
                out += "*/";
                i += 2;
                state = State::Outside;
                continue;
            }
            break;
        case State::InString:
            if (c == '"') {
                state = State::Outside;
            } else if (c == '\\') {
                const long unit = EscapeAt(json, i);
                if (unit < 0x80) {  // not a \u escape, or one the reader decodes the same way
                    out += c;
                    if (i + 1 < json.size())
                        out += json[i + 1];
                    i += 2;
                    continue;
                }
                uint32_t codePoint = static_cast<uint32_t>(unit);
                size_t consumed = 6;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    const long low = EscapeAt(json, i + 6);
                    // A missing second escape gives -1 and fails this range test; the first unit
                    // is then converted alone and whatever follows is handled in the next round.
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        codePoint = 0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) +
                                    (static_cast<uint32_t>(low) - 0xDC00);
                        consumed = 12;
                    }
                }
                AppendStringBytes(out, EscapeCodePointToBytes(codePoint));
                i += consumed;
                continue;
            }
            break;
        }
        out += c;
        ++i;
    }
    return out;
}
