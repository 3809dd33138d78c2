/*
 * Splits a button's name, then its user data, into a prefix and a number, and uses the number as
 * an index into the list the prefix selects. The name may give a key or a light, the user data
 * only a light. The lists are not resized here, so the caller must size them before the first
 * button is bound.
 */
#include "devices/PageButtonBinding.h"

#include "link/TextConvert.h"
#include "link/device/LightOverlay.h"

#include <cwchar>
#include <string>

namespace {

constexpr DWORD kWhite = 0xFFFFFF;

// Upper and lower case count as the same, so "Key_3" binds like "key_3"; the class name is
// compared exactly.
bool IsPrefix(const std::wstring& prefix, const wchar_t* wanted) { return _wcsicmp(prefix.c_str(), wanted) == 0; }

// Checked before the cast to size_t, which would turn a negative number into a huge index.
bool Fits(int number, const std::vector<DuiLib::CControlUI*>& list)
{
    return number >= 0 && number < static_cast<int>(list.size());
}

void BindLightButton(DuiLib::CControlUI* button, int number, std::vector<DuiLib::CControlUI*>& lightButtons)
{
    if (!Fits(number, lightButtons)) return;
    // When two buttons carry the same number, the later one replaces the earlier in the list.
    lightButtons[static_cast<size_t>(number)] = button;
    if (auto* overlay = static_cast<ILightOverlay*>(button->GetInterface(kLightOverlayInterface)))
        overlay->SetLightColor(kWhite, 255, true);
}

}  // namespace

bool IsDeviceKeyButton(DuiLib::CControlUI* control)
{
    return control != nullptr && std::wcscmp(control->GetClass(), L"DeviceKeyButton") == 0;
}

void BindKeyAndLightButton(DuiLib::CControlUI* button, std::vector<DuiLib::CControlUI*>& keyButtons,
                           std::vector<DuiLib::CControlUI*>& lightButtons)
{
    std::wstring prefix;
    int number = 0;
    if (SplitIndexedName(button->GetName().GetData(), prefix, number)) {
        if (IsPrefix(prefix, L"key_") && Fits(number, keyButtons))
            keyButtons[static_cast<size_t>(number)] = button;
        else if (IsPrefix(prefix, L"light_"))
            BindLightButton(button, number, lightButtons);
    }
    prefix.clear();
    number = 0;
    if (SplitIndexedName(button->GetUserData().GetData(), prefix, number) && IsPrefix(prefix, L"light_"))
        BindLightButton(button, number, lightButtons);
}
