// Text helpers of the simhid pipe protocol (docs/simulated-bus.md): one message per line, tokens
// separated by single spaces, bytes as upper-case hex, strings percent-encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hidseam::pipe {

constexpr int kProtocolVersion = 4;

std::string toHex(const std::vector<uint8_t>& bytes);  // "-" for no bytes
bool fromHex(const std::string& text, std::vector<uint8_t>& bytes);

// Percent-encodes every byte outside '!'..'~' and '%' itself; the empty string is "-" and a
// literal "-" is "%2D".
std::string encodeText(const std::string& utf8);
std::string decodeText(const std::string& token);

std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

std::vector<std::string> splitTokens(const std::string& line);

}  // namespace hidseam::pipe
