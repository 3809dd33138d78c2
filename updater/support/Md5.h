// The MD5 message digest (RFC 1321).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

std::array<uint8_t, 16> Md5Digest(const uint8_t* data, size_t length);

// The digest as 32 lower-case hexadecimal digits. False (and "malloc failed." on standard error) when the text
// cannot be allocated.
bool Md5HexDigest(const uint8_t* data, size_t length, std::string& hex);
