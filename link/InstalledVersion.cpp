/*
 * Turns a version text from the registry into one integer, using 0 for every failure, so callers
 * cannot tell a failed read from a text that converts to 0.
 */
#include "link/InstalledVersion.h"

#include "link/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

constexpr DWORD kValueBufferBytes = 520;

}  // namespace

int ReadVersionValue(HKEY root, const wchar_t* subKey, const wchar_t* valueName)
{
    wchar_t text[kValueBufferBytes / sizeof(wchar_t)] = {};
    // RegGetValueW counts in bytes: 520 bytes hold 259 characters and the terminator, and a longer
    // text makes the call fail.
    DWORD size = sizeof(text);
    // Text only (expandable text comes back expanded); RegGetValueW then
    // guarantees a terminated text.
    if (RegGetValueW(root, subKey, valueName, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return 0;
    text[sizeof(text) / sizeof(text[0]) - 1] = L'\0';

    char* ansi = WideToAnsiAlloc(text);
    if (ansi == nullptr)
        return 0;
    // atoi stops at the first character that is no digit, so with its dots "1.2.10" would give 1.
    RemoveChar(ansi, '.');
    const int version = std::atoi(ansi);
    delete[] ansi;
    return version;
}

int ReadInstalledVersion()
{
    wchar_t subKey[260];
    std::swprintf(subKey, sizeof(subKey) / sizeof(subKey[0]),
                  L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%ls", L"Ivra");
    return ReadVersionValue(HKEY_CURRENT_USER, subKey, L"DisplayVersion");
}
