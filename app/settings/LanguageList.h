// The languages the program offers, from "Language.config" in the default-data folder. An entry's position
// in the file is the language index used by the language list, the settings window and the main window.
#pragma once

#include <string>
#include <vector>

struct LanguageEntry {
    int id = 0;               // the number stored as "LANGUAGE" in the registry
    std::wstring name;        // the language name given to the resource manager
    std::wstring file;        // the skin's language file
    std::wstring listText;    // what the language list shows (may be a text key)
};

// Every well-formed entry in file order; empty when the file is missing or unreadable. An element that is
// not an object keeps its position with empty fields, so later indexes still match the file.
std::vector<LanguageEntry> ReadLanguageList(const std::wstring& configPath);

// The index of the first entry whose id is languageId, or `fallback` when none has it.
int FindLanguageIndex(const std::vector<LanguageEntry>& languages, int languageId, int fallback);
