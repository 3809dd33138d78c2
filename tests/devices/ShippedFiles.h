// The files the program folder ships (DefaultData and the skin's language files), read as the tests see them.
#pragma once

#include "MousePageFixture.h"  // file helpers

#include "link/JsonFile.h"
#include "link/TextConvert.h"

#include <string>

// The program folder the build laid out, with a trailing backslash.
inline std::wstring ProgramFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_DIST_DIR", buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

inline std::wstring ShippedDefaultData(const wchar_t* name) { return ProgramFolder() + L"DefaultData\\" + name; }

inline Json::Value ReadShippedDefaultData(const wchar_t* name)
{
    return ReadJsonFile(ShippedDefaultData(name).c_str());
}

// The text a language file of the program folder's skin gives a text key; empty when it has none.
inline std::wstring LanguageText(const wchar_t* languageFile, const std::string& key)
{
    const std::string bytes = ReadWholeFile(ProgramFolder() + L"skin\\" + languageFile);
    const std::string entry = "<Text id=\"" + key + "\" value=\"";
    const size_t at = bytes.find(entry);
    if (at == std::string::npos) return std::wstring();
    const size_t begin = at + entry.size();
    const size_t end = bytes.find('"', begin);
    return end == std::string::npos ? std::wstring() : Utf8ToDuiString(bytes.substr(begin, end - begin));
}
