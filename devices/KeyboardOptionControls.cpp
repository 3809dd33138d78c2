// The keyboard option controls: polling rate, Windows-key lock, W flag, 6-key flag, repeat rate and
// delay, and the repeat test field. Selections made here never notify; a missing control is skipped.
#include "devices/TolvarenKeyboardDevice.h"

#include <cstdio>

namespace {

constexpr int kPollingRateCount = 4;
constexpr int kRepeatDelayCount = 4;
// Choice 0 stands for 250 ms and choice 3, the last, for 1000 ms.
constexpr int kRepeatDelayStepMs = 250;

// A value out of range falls back to the first choice and is not moved to the nearest one: with
// four choices, 4 and -1 both become 0.
int WithinChoices(int value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

DuiLib::CControlUI* CTolvarenKeyboardDevice::FindPageControl(const wchar_t* name) { return FindSubControl(name); }

// Gives null both when the control is missing and when it is not an option. The cast is valid only
// because GetInterface was asked for the matching interface name.
DuiLib::COptionUI* CTolvarenKeyboardDevice::FindOption(const wchar_t* name)
{
    DuiLib::CControlUI* control = FindPageControl(name);
    return control ? static_cast<DuiLib::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
}

// The cache is passed by reference so that a find is stored in the caller's member. A failed
// search is not remembered and is repeated at the next call, but a found pointer is never looked
// up again, so it must not outlive its control.
DuiLib::COptionUI* CTolvarenKeyboardDevice::FindCachedOption(DuiLib::COptionUI*& cache, const wchar_t* name)
{
    if (cache == nullptr) cache = FindOption(name);
    return cache;
}

// Builds names such as polling_rate_option_2 and sets every option of the row, so the earlier
// choice is cleared explicitly. The lookup runs anew each time, without a cache.
void CTolvarenKeyboardDevice::SelectNumberedOption(const wchar_t* prefix, int count, int selected)
{
    for (int n = 0; n < count; ++n) {
        wchar_t name[64];
        std::swprintf(name, sizeof(name) / sizeof(name[0]), L"%ls%d", prefix, n);
        if (DuiLib::COptionUI* option = FindOption(name)) option->Selected(n == selected, false);
    }
}

void CTolvarenKeyboardDevice::SetPollingRateOption(int rate)
{
    SelectNumberedOption(L"polling_rate_option_", kPollingRateCount, WithinChoices(rate, kPollingRateCount));
}

void CTolvarenKeyboardDevice::SetWinLockOption(bool selected)
{
    if (DuiLib::COptionUI* option = FindCachedOption(m_winLockOption, L"winlockflag_option")) option->Selected(selected, false);
}

// False means either that the option is off or that the layout has no such option; callers cannot
// tell these apart.
bool CTolvarenKeyboardDevice::GetWinLockOption()
{
    DuiLib::COptionUI* option = FindCachedOption(m_winLockOption, L"winlockflag_option");
    return option != nullptr && option->IsSelected();
}

void CTolvarenKeyboardDevice::SetWFlagOption(bool selected)
{
    if (DuiLib::COptionUI* option = FindCachedOption(m_wFlagOption, L"wflag_option")) option->Selected(selected, false);
}

bool CTolvarenKeyboardDevice::GetWFlagOption()
{
    DuiLib::COptionUI* option = FindCachedOption(m_wFlagOption, L"wflag_option");
    return option != nullptr && option->IsSelected();
}

// Shares its cached pointer with GetKey6FlagOption, so whichever runs first finds the control for
// both.
void CTolvarenKeyboardDevice::SetKey6FlagOption(bool selected)
{
    if (DuiLib::COptionUI* option = FindCachedOption(m_key6FlagOption, L"6flag_option")) option->Selected(selected, false);
}

bool CTolvarenKeyboardDevice::GetKey6FlagOption()
{
    DuiLib::COptionUI* option = FindCachedOption(m_key6FlagOption, L"6flag_option");
    return option != nullptr && option->IsSelected();
}

// The value goes to the control as given, without the bounding that the polling rate and repeat
// delay get here.
void CTolvarenKeyboardDevice::SetRepeatRate(int value)
{
    if (m_repeatRateSlider == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"repeat_rate_slider");
        m_repeatRateSlider = control ? static_cast<DuiLib::CProgressUI*>(control->GetInterface(L"Progress")) : nullptr;
    }
    if (m_repeatRateSlider != nullptr) m_repeatRateSlider->SetValue(value);
}

// Looks the slider up itself, so it works before any SetRepeatRate call. Without a slider it
// returns 0, which looks the same as a slider standing at 0.
int CTolvarenKeyboardDevice::GetRepeatRate()
{
    if (m_repeatRateSlider == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"repeat_rate_slider");
        m_repeatRateSlider = control ? static_cast<DuiLib::CProgressUI*>(control->GetInterface(L"Progress")) : nullptr;
    }
    return m_repeatRateSlider != nullptr ? m_repeatRateSlider->GetValue() : 0;
}

// The delay is bounded once for both controls, so the checked option and the label agree: a delay
// of 7 becomes choice 0, and the label shows 250 ms.
void CTolvarenKeyboardDevice::SetRepeatDelayOption(int delay)
{
    const int choice = WithinChoices(delay, kRepeatDelayCount);
    SelectNumberedOption(L"repeat_delay_check_", kRepeatDelayCount, choice);
    SetRepeatDelayLabel(choice);
}

void CTolvarenKeyboardDevice::SetRepeatDelayLabel(int delay)
{
    if (m_repeatDelayLabel == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"repeat_delay_time_label1");
        m_repeatDelayLabel = control ? static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
    }
    if (m_repeatDelayLabel == nullptr) return;
    // Bounded here as well because FillKeySetList passes the stored setting directly. A delay of 2
    // gives (2 + 1) * 250 = 750 ms.
    const int milliseconds = (WithinChoices(delay, kRepeatDelayCount) + 1) * kRepeatDelayStepMs;
    m_repeatDelayLabel->SetText((Translate(L"Repeat_Delay_Time") + std::to_wstring(milliseconds) + L"ms").c_str());
}

void CTolvarenKeyboardDevice::ClearRepeatTestInput()
{
    if (m_repeatInput == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"repeat_input_richedit");
        m_repeatInput = control ? static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit")) : nullptr;
    }
    if (m_repeatInput != nullptr) m_repeatInput->SetText(L"");
}

// Sets only the tip and leaves the typed text alone; ClearRepeatTestInput empties the text through
// the same cached control.
void CTolvarenKeyboardDevice::SetRepeatInputTip()
{
    if (m_repeatInput == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"repeat_input_richedit");
        m_repeatInput = control ? static_cast<DuiLib::CEditUI*>(control->GetInterface(L"Edit")) : nullptr;
    }
    if (m_repeatInput != nullptr) m_repeatInput->SetTipValue(Translate(L"Repeat_input_text").c_str());
}

// Puts the text key into the label text_test and reads the label's text back, so the translation
// itself is left to the label. Without that label the key is returned unchanged, which means
// textKey must not be null.
std::wstring CTolvarenKeyboardDevice::Translate(const wchar_t* textKey)
{
    if (m_translator == nullptr) {
        DuiLib::CControlUI* control = FindPageControl(L"text_test");
        m_translator = control ? static_cast<DuiLib::CLabelUI*>(control->GetInterface(L"Label")) : nullptr;
    }
    if (m_translator == nullptr) return textKey;
    m_translator->SetText(textKey);
    // The result is copied into its own string, so the next call may overwrite the label without
    // changing it.
    return m_translator->GetText().GetData();
}
