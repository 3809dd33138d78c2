#pragma once

#include <windows.h>

#include <string>

// Conversions between UTF-16, UTF-8 and the ANSI code page, and the small
// text helpers every subsystem shares. No state; any thread.

std::wstring Utf8ToWide(const std::string& utf8);
// The text for a CDuiString (which takes it as LPCTSTR); invalid UTF-8
// sequences become U+FFFD.
std::wstring Utf8ToDuiString(const std::string& utf8);
std::string WideToUtf8(const std::wstring& text);
std::string WideToUtf8(const wchar_t* text);

// A new zero-filled buffer holding text in the ANSI code page with two spare
// zero bytes behind it; null for a null text. Free it with delete[].
char* WideToAnsiAlloc(const wchar_t* text);

// Exactly 8 upper-case hexadecimal digits, most significant first.
std::string FormatHex8(uint32_t value);

// Removes every occurrence of c from text, in place.
void RemoveChar(char* text, char c);

// True when text is empty after trimming wide white space at both ends.
bool IsBlankText(const wchar_t* text);

void ZeroBytes(void* buffer, size_t count);

// The file name of path without folder and extension.
std::wstring GetFileNamePart(const std::wstring& path);

// "key_btn_12" -> prefix "key_btn_", index 12 ("name_" gives index 0). False,
// and the outputs untouched, when the name has no underscore.
bool SplitIndexedName(const std::wstring& name, std::wstring& prefix, int& index);

// Local time as "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year ... millisecond);
// names new profiles and macros.
std::string MakeTimestampName();
std::string MakeTimestampName(const SYSTEMTIME& time);
