// What the tests of the secondary windows share: the test data folder and the UI library pointed at the
// shipped skin with the English texts loaded.
#pragma once

#include "duilib/UIlib.h"

#include <windows.h>

#include <string>

namespace skin_window_test {

// The folder named by KESTRO_TEST_DATA, with a trailing backslash ("" when unset).
inline std::wstring TestData()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"KESTRO_TEST_DATA", buffer, MAX_PATH);
    std::wstring folder(buffer, length < MAX_PATH ? length : 0);
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Once per test program: resources from the skin folder beside the test data, English texts.
inline void PrepareUi()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    DuiLib::CPaintManagerUI::SetInstance(GetModuleHandleW(nullptr));
    DuiLib::CPaintManagerUI::SetResourceType(DuiLib::UILIB_FILE);
    DuiLib::CPaintManagerUI::SetResourcePath((TestData() + L"..\\skin\\").c_str());
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
}

}  // namespace skin_window_test
