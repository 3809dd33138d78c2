#pragma once

#include <cstdint>
#include <string>

// The bytes that a "\u" escape of a JSON string becomes (after a surrogate
// pair has been joined into one code point): UTF-8, except for CJK
// ideographs and common CJK punctuation, which become their code page 936
// bytes (nothing when code page 936 cannot represent the character), and
// nothing above U+10FFFF.
std::string EscapeCodePointToBytes(uint32_t codePoint);

// Rewrites JSON text so that every "\u" escape at or above U+0080 inside a
// string is replaced by text that the reader decodes to the bytes of
// EscapeCodePointToBytes. Escapes below
// U+0080, comments and everything outside strings stay as they are, so the
// JSON reader decodes the result exactly as the rule says.
std::string ApplyEscapeRule(const std::string& json);
