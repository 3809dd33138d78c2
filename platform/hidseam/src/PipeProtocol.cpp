/*
 * Turns bytes and strings into tokens without spaces, and back, so that they can travel as words
 * of one text line. An empty value is written as "-", because splitTokens drops empty words and
 * the value would otherwise vanish from the line. The last two converters bridge Windows UTF-16
 * strings and the UTF-8 that encodeText takes.
 */
#include "hidseam/PipeProtocol.h"

#include <windows.h>

namespace hidseam::pipe {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string toHex(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return "-";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return text;
}

bool fromHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text == "-") return true;
    if (text.size() % 2) return false;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        // On this failure the pairs decoded so far stay in bytes, so a caller must not use them
        // after false.
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

std::string encodeText(const std::string& utf8)
{
    if (utf8.empty()) return "-";
    // A lone dash already means empty, so a real one is escaped; decodeText turns %2D back into
    // "-".
    if (utf8 == "-") return "%2D";
    std::string out;
    for (unsigned char c : utf8) {
        // The percent sign is escaped too, or decoding would be ambiguous: "a b%" becomes
        // "a%20b%25".
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string decodeText(const std::string& token)
{
    if (token == "-") return std::string();
    std::string out;
    for (size_t i = 0; i < token.size(); ++i) {
        // A percent sign without two hex digits after it is copied as it stands, so "5%" stays
        // "5%".
        if (token[i] == '%' && i + 2 < token.size() && hexDigit(token[i + 1]) >= 0 && hexDigit(token[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(token[i + 1]) << 4 | hexDigit(token[i + 2]));
            i += 2;
        } else {
            out += token[i];
        }
    }
    return out;
}

std::string toUtf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    // This first call only measures. The explicit length keeps a terminator out of the count.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring fromUtf8(const std::string& text)
{
    if (text.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

std::vector<std::string> splitTokens(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t start = 0;
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) tokens.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return tokens;
}

}  // namespace hidseam::pipe
