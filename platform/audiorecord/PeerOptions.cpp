/*
 * Turns the command line into a PeerOptions, reading it as pairs of a name and a value. Number
 * parses and range-checks each numeric value, and the first error ends the parsing with a message.
 * Options that aren't given keep the defaults from the struct, and a repeated option overwrites
 * the earlier value.
 */
#include "platform/audiorecord/PeerOptions.h"

#include <cwchar>

namespace {

bool Number(const wchar_t* text, long long low, long long high, long long& value)
{
    wchar_t* end = nullptr;
    // Base 0 also accepts hex and octal, so 0x10 is 16 and 010 is 8. The end pointer rejects text
    // without digits and text with a tail, such as "20ms".
    value = std::wcstoll(text, &end, 0);
    return end != text && *end == L'\0' && value >= low && value <= high;
}

}  // namespace

bool ParsePeerOptions(int argc, wchar_t** argv, PeerOptions& options, std::wstring& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::wstring name = argv[i];
        // Checked before the name is looked at, so an unknown option in last place is reported as
        // missing its value.
        if (i + 1 >= argc) {
            error = L"missing value of " + name;
            return false;
        }
        const wchar_t* text = argv[++i];
        long long value = 0;
        bool ok = true;
        if (name == L"--log") {
            options.logPath = text;
        } else if (name == L"--to") {
            // Zero is refused because a target of 0 means that the window is to be searched for.
            ok = Number(text, 1, INTPTR_MAX, value);
            options.target = static_cast<uintptr_t>(value);
        } else if (name == L"--loud") {
            ok = Number(text, 0, 1000000, value);
            options.loudFrames = static_cast<int>(value);
        } else if (name == L"--quiet") {
            ok = Number(text, 0, 1000000, value);
            options.quietFrames = static_cast<int>(value);
        } else if (name == L"--level") {
            ok = Number(text, INT32_MIN, INT32_MAX, value);
            options.level = static_cast<int32_t>(value);
        } else if (name == L"--interval") {
            ok = Number(text, 0, 60000, value);
            options.intervalMs = static_cast<unsigned>(value);
        } else if (name == L"--values") {
            ok = Number(text, 1, 1000, value);
            options.values = static_cast<int>(value);
        } else if (name == L"--linger") {
            ok = Number(text, 0, 600000, value);
            options.lingerMs = static_cast<unsigned>(value);
        } else {
            error = L"unknown option " + name;
            return false;
        }
        // The field has already been written by now, so after a false return the options must not
        // be used.
        if (!ok) {
            error = L"bad value of " + name;
            return false;
        }
    }
    return true;
}
