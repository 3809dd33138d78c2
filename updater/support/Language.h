// The updater's language: Chinese on a Chinese installation, English otherwise.
#pragma once

#include <windows.h>

constexpr LANGID kDefaultLanguageId = 1033;

// The installation language from the registry value "InstallLanguage"; 1033 unless it is a 4-byte REG_DWORD.
LANGID ReadInstallLanguage();
// The language id a query of "InstallLanguage" stands for.
LANGID LanguageIdFromQuery(LONG queryResult, DWORD type, DWORD dataSize, DWORD value);
bool IsChineseLanguage(LANGID id);

// Texts of the main dialog in one language.
struct PyreltTexts {
    const wchar_t* startCaption;
    const wchar_t* adminCaption;
    const wchar_t* ready;
    const wchar_t* inProgress;
    const wchar_t* success;
};
const PyreltTexts& TextsForLanguage(bool chinese);

// Texts of the admin password dialog in one language.
struct AdminPasswordTexts {
    const wchar_t* title;
    const wchar_t* label;
    const wchar_t* enter;
    const wchar_t* quit;
    const wchar_t* wrongPassword;
};
const AdminPasswordTexts& AdminTextsForLanguage(bool chinese);
