/*
 * Turns a change notification from the keyboard page into an updated settings record, choosing the
 * field by event type and control name. HandleKeyboardOptionChange edits a copy of the page's
 * settings; Finish puts it back, saves the profile and, for some options, writes the keyboard's
 * block.
 */
#include "app/KeyboardOptionHandlers.h"

#include "devices/TolvarenKeyboardDevice.h"
#include "link/TextConvert.h"

namespace {

// Profile saved; with commit, the keyboard's settings block written too.
void Finish(CTolvarenKeyboardDevice& page, KeyboardSystemSettings settings, bool commit)
{
    // Comes first because neither the save nor the block write is handed the settings: both work
    // from the page.
    page.SetSystemSettings(settings);
    page.SaveProfile();
    if (commit) page.TellIfNotWritten(page.WriteSettingsBlock(0, 0, 1, 0, 0));
}

}  // namespace

bool HandleKeyboardOptionChange(CTolvarenUSBDevice* currentPage, DuiLib::TNotifyUI& msg)
{
    // A null page also ends at the check below, because casting null gives null.
    auto* page = dynamic_cast<CTolvarenKeyboardDevice*>(currentPage);
    if (page == nullptr || msg.pSender == nullptr || page->GetDeviceKind() != kKindKeyboard) return false;
    const std::wstring name = msg.pSender->GetName().GetData();
    KeyboardSystemSettings settings = page->GetSystemSettings();
    std::wstring prefix;
    int number = 0;
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && SplitIndexedName(name, prefix, number)) {
        if (_wcsicmp(prefix.c_str(), L"polling_rate_option_") == 0) {
            page->SetPollingRateOption(number);
            // The record holds 0 to 3: 2 stays 2, while 4 or a negative number becomes 0. The
            // page's own option above gets the number unchanged.
            settings.pollingRate = static_cast<uint16_t>(number >= 0 && number < 4 ? number : 0);
            Finish(*page, settings, true);
            return true;
        }
        if (_wcsicmp(prefix.c_str(), L"repeat_delay_check_") == 0) {
            page->SetRepeatDelayOption(number);
            settings.repeatDelay = static_cast<uint16_t>(number >= 0 && number < 4 ? number : 0);
            // Repeat delay, like the repeat rate below, goes to the profile without a
            // settings-block write.
            Finish(*page, settings, false);
            return true;
        }
    }
    // Indexed names with another prefix reach this point too and are refused unless they match one
    // of the three names.
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        if (_wcsicmp(name.c_str(), L"winlockflag_option") == 0) {
            settings.winFlag = page->GetWinLockOption() ? 1 : 0;
        } else if (_wcsicmp(name.c_str(), L"wflag_option") == 0) {
            settings.wFlag = page->GetWFlagOption() ? 1 : 0;
        } else if (_wcsicmp(name.c_str(), L"6flag_option") == 0) {
            settings.key6Flag = page->GetKey6FlagOption() ? 1 : 0;
        } else {
            return false;
        }
        Finish(*page, settings, true);
        return true;
    }
    if (msg.sType == DUI_MSGTYPE_VALUECHANGED && _wcsicmp(name.c_str(), L"repeat_rate_slider") == 0) {
        settings.repeat = static_cast<uint16_t>(page->GetRepeatRate());
        Finish(*page, settings, false);
        return true;
    }
    return false;
}
