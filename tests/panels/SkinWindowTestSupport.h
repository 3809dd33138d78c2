// What the tests of the secondary windows share: the test data folder and the UI library pointed at the
// shipped skin with the English texts loaded.
#pragma once

#include "duilib/UIlib.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace skin_window_test {

// The folder named by KESTRO_TEST_DATA, with a trailing backslash ("" when unset).
inline std::wstring TestData() { return uitest::TestDataFolder(); }

// Once per test program: resources from the skin folder beside the test data, English texts.
inline void PrepareUi()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    uitest::UseShippedSkin();
    DuiLib::CResourceManager::GetInstance()->LoadLanguage(_T("lan_en.xml"));
}

// Types into an edit the user has just clicked: once its native edit is open, the old text is selected and
// replaced by the text (an empty text deletes it). Leaving the edit is the caller's next click.
inline void TypeIntoEdit(DuiLib::CEditUI* edit, const std::wstring& text)
{
    ASSERT_NE(nullptr, edit);
    ASSERT_TRUE(uitest::PumpUntil([&] { return edit->GetNativeWindow() != nullptr; }, 5000));
    const HWND native = edit->GetNativeWindow();
    SendMessageW(native, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(native, WM_CHAR, VK_BACK, 0);
    for (wchar_t ch : text) SendMessageW(native, WM_CHAR, ch, 0);
    uitest::Pump(20);
}

}  // namespace skin_window_test
