/*
 * Chooses the dialog texts by a language id read from the registry. ReadInstallLanguage hands the
 * raw query outcome to LanguageIdFromQuery, which substitutes the default id for an unusable one.
 * IsChineseLanguage reduces an id to the flag that both text functions take.
 */
#include "support/Language.h"

LANGID LanguageIdFromQuery(LONG queryResult, DWORD type, DWORD dataSize, DWORD value)
{
    if (queryResult != ERROR_SUCCESS || type != REG_DWORD || dataSize != sizeof(DWORD))
        return kDefaultLanguageId;
    return static_cast<LANGID>(value);
}

LANGID ReadInstallLanguage()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return kDefaultLanguageId;
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof(value);
    LONG result = RegQueryValueExW(key, L"InstallLanguage", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return LanguageIdFromQuery(result, type, size, value);
}

bool IsChineseLanguage(LANGID id)
{
    // These ids share the primary language 0x04 in their low ten bits, with sublanguages 1 to 5:
    // 2052 is 0x0804. All of them get the simplified texts.
    switch (id) {
    case 1028:
    case 2052:
    case 3076:
    case 4100:
    case 5124:
        return true;
    default:
        return false;
    }
}

const PyreltTexts& TextsForLanguage(bool chinese)
{
    // Static storage keeps the returned reference valid. The strings must follow the field order
    // of PyreltTexts, because all fields have one type and a swap would still compile.
    static const PyreltTexts english = { L"Start", L"Admin", L"Ready to Update\n", L"In Progress...\n", L"Success\n" };
    static const PyreltTexts simplifiedChinese = { L"开始升级", L"管理配置", L"准备升级\n", L"升级中...\n",
                                                   L"升级成功\n" };
    return chinese ? simplifiedChinese : english;
}

const AdminPasswordTexts& AdminTextsForLanguage(bool chinese)
{
    static const AdminPasswordTexts english = { L"Write down Admin Password", L"Password:", L"Enter", L"Quit",
                                                L"Wrong Password!" };
    static const AdminPasswordTexts simplifiedChinese = { L"请输入管理员密码", L"管理员密码:", L"确定", L"取消",
                                                          L"您输入的密码不正确！" };
    return chinese ? simplifiedChinese : english;
}
